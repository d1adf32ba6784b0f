#pragma once

#include <optional>
#include <string>

namespace netvell {

// The Advanced Mode keyword setting, AdvModeKeyword. It is never kept in the clear: the
// setting holds a salted, slow hash, and a typed keyword is checked through it.
class AdvancedKeyword {
 public:
  // The setting in force: the user's setting file, else the system-wide one, else the
  // shipped value.
  static AdvancedKeyword load();

  // Whether `typed` is the keyword, compared in constant time. `typed` is wiped either way.
  bool matches(std::string& typed) const;

  // The setting text for a new keyword (fresh salt); wipes `keyword`.
  static std::string hashFor(std::string& keyword);

  explicit AdvancedKeyword(std::string settingText);

 private:
  std::string settingText_;
};

}  // namespace netvell
