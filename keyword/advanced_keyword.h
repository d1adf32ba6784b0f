#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "keyword/setting_file.h"

namespace netvell {

// The Advanced Mode keyword setting, AdvModeKeyword. It is never kept in the clear: the
// setting holds a salted, slow hash, and a typed keyword is checked through it.
//
// Setting text: "pbkdf2-sha256$<iterations>$<salt>$<hash>", PBKDF2-HMAC-SHA256 with the
// salt (16 to 64 bytes) and the 32-byte hash in lower-case hexadecimal. A setting that is not
// of this form, or names fewer than kMinIterations or more than kMaxIterations rounds, is
// corrupt: it refuses every keyword and says why in problem().
class AdvancedKeyword {
 public:
  static constexpr std::uint32_t kIterations = 600000;  // for new settings
  static constexpr std::uint32_t kMinIterations = 100000;
  static constexpr std::uint32_t kMaxIterations = 2000000;  // keeps a check under a second

  // The setting in force. Only what an ordinary user cannot write decides: the system file
  // (which must belong to root and be writable by nobody else), else the shipped value. A
  // user's own file counts only where the system file says AllowUserKeyword=true, and then
  // comes first. A file that exists but cannot be used (unreadable, not root's, a line it does
  // not know, a key set twice, a malformed hash) refuses every keyword; nothing falls back.
  static AdvancedKeyword load();
  static AdvancedKeyword loadFrom(const SettingFiles& files);

  // Whether `typed` is the keyword, compared in constant time. `typed` is wiped either way.
  bool matches(std::string& typed) const;

  // The setting text for a new keyword (fresh salt), or the empty text when no random salt
  // or no hash could be had; wipes `keyword`.
  static std::string hashFor(std::string& keyword);

  explicit AdvancedKeyword(std::string settingText);

  // Where the setting came from: a file's path, "the shipped value" or "the given text".
  const std::string& origin() const { return origin_; }
  // Empty when the setting is usable; otherwise a sentence saying why every keyword is refused.
  const std::string& problem() const { return problem_; }

 private:
  struct Hash {
    std::uint32_t iterations = 0;
    std::vector<std::uint8_t> salt;
    std::array<std::uint8_t, 32> digest{};
  };

  // `line`, when not 0, is where the setting stands in its file.
  AdvancedKeyword(std::string settingText, std::string origin, int line = 0);
  static AdvancedKeyword refusing(std::string origin, const std::string& reason);

  std::string origin_;
  std::string problem_;
  std::optional<Hash> hash_;
};

}  // namespace netvell
