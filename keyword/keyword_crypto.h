#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace netvell {

// What the keyword setting needs from the platform's cryptography: OpenSSL's libcrypto on
// Linux (loaded when first needed), the system's CNG (bcrypt.dll) on Windows. Both give the
// same bytes for the same input.

using KeywordDigest = std::array<std::uint8_t, 32>;

// Empty when the hash can be computed; else why not. The first call loads what it needs
// (from any thread; later calls share it).
std::string keywordHashUnavailable();

// PBKDF2-HMAC-SHA256 of `keyword` with `salt` over `iterations` rounds, 32 bytes. False when
// it cannot be computed.
bool pbkdf2Sha256(const std::string& keyword, const std::vector<std::uint8_t>& salt,
                  std::uint32_t iterations, KeywordDigest& digest);

// Fills `bytes` from the system's source of random numbers; false when none can be had.
bool fillRandom(std::vector<std::uint8_t>& bytes);

// Overwrites `size` bytes at `data` with zeros, in a way the compiler does not leave out.
void wipeBytes(void* data, std::size_t size);

}  // namespace netvell
