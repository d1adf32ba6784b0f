#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace netvell::fuzz {

// Takes a fuzz input apart from its start. Once the input is used up every read gives zeros
// (or nothing), so that a short input is still a valid, shorter case.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return offset_ == size_; }

  std::uint8_t byte() { return empty() ? 0 : data_[offset_++]; }

  std::uint16_t u16() {
    const auto high = static_cast<std::uint16_t>(byte() << 8);
    return static_cast<std::uint16_t>(high | byte());
  }

  // In memory order, as the socket layer carries addresses.
  std::uint32_t u32() {
    std::uint32_t value = 0;
    for (int index = 0; index < 4; ++index) {
      value |= static_cast<std::uint32_t>(byte()) << (8 * index);
    }
    return value;
  }

  // Up to `count` bytes; fewer when the input ends first.
  std::vector<std::uint8_t> bytes(std::size_t count) {
    const std::size_t taken = count < size_ - offset_ ? count : size_ - offset_;
    std::vector<std::uint8_t> result(data_ + offset_, data_ + offset_ + taken);
    offset_ += taken;
    return result;
  }

  std::string rest() {
    std::string result(reinterpret_cast<const char*>(data_ + offset_), size_ - offset_);
    offset_ = size_;
    return result;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

}  // namespace netvell::fuzz
