/*
 * Checks typed keywords against a salted PBKDF2-HMAC-SHA256 setting, and makes new settings.
 * loadFrom picks the setting text. The private constructor parses that text with fieldsOf and
 * parseSetting, then checks that the hash library can be loaded. It keeps the parsed Hash only
 * when both steps succeed; otherwise it stores a refusal sentence in problem_. matches and hashFor
 * wipe the keyword and any derived digest on every path.
 */
#include "keyword/advanced_keyword.h"

#include <utility>

#include "keyword/keyword_crypto.h"
#include "keyword/keyword_input.h"
#include "keyword/system_setting.h"

namespace netvell {

namespace {

// The shipped keyword, hashed once with its own salt; the keyword itself is in no file.
constexpr const char* kShippedSetting =
    "pbkdf2-sha256$600000$492a1b70cd6000607909c4d84b76cd96$"
    "e9e69b41b36e3870a323b8f9d1f1421478c15ee36dda06dad34dfa120b170f9f";
constexpr const char* kShippedOrigin = "the shipped value";
constexpr const char* kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kLongestSalt = 64;

// Whether the two digests are equal, in a time that does not depend on where they differ.
bool sameDigest(const std::array<std::uint8_t, 32>& a, const std::array<std::uint8_t, 32>& b) {
  // volatile keeps each byte's OR as a real store, so all 32 bytes are always visited and the loop
  // has no early exit.
  volatile std::uint8_t difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference = static_cast<std::uint8_t>(difference | (a[i] ^ b[i]));
  }
  return difference == 0;
}

// Upper-case letters give -1, so a setting written in upper-case hexadecimal is malformed.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Each byte takes two characters, high nibble first: "1f" gives 31. An odd length or a non-digit
// fails, and `bytes` may then hold a partial result.
bool fromHex(const std::string& text, std::vector<std::uint8_t>& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexDigit(text[i]);
    const int low = hexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return true;
}

std::string toHex(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

// Splits at every '$', so empty fields survive: "a$$b" gives "a", "" and "b". A trailing '$' adds
// an empty last field, which makes a four-field setting fail parseSetting's count.
std::vector<std::string> fieldsOf(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t dollar = text.find('$'); dollar != std::string::npos;
       dollar = text.find('$', start)) {
    fields.push_back(text.substr(start, dollar - start));
    start = dollar + 1;
  }
  fields.push_back(text.substr(start));
  return fields;
}

// Empty when `text` is a well-formed setting (then the other arguments hold it), else what
// is wrong with it.
std::string parseSetting(const std::string& text, std::uint32_t& iterations,
                         std::vector<std::uint8_t>& salt, std::array<std::uint8_t, 32>& digest) {
  const std::vector<std::string> fields = fieldsOf(text);
  if (fields.size() != 4 || fields[0] != kScheme) {
    return "it is not of the form pbkdf2-sha256$<iterations>$<salt>$<hash>";
  }
  const std::string& rounds = fields[1];
  // The count is at most nine digits with no leading zero, so stoul can neither throw nor overflow
  // uint32_t: the largest, 999999999, is below 2^32. The range check below then narrows it.
  if (rounds.empty() || rounds.size() > 9 || rounds.front() == '0' ||
      rounds.find_first_not_of("0123456789") != std::string::npos) {
    return "its iteration count is not a number";
  }
  iterations = static_cast<std::uint32_t>(std::stoul(rounds));
  if (iterations < AdvancedKeyword::kMinIterations ||
      iterations > AdvancedKeyword::kMaxIterations) {
    return "its iteration count is outside " + std::to_string(AdvancedKeyword::kMinIterations) +
           " to " + std::to_string(AdvancedKeyword::kMaxIterations);
  }
  if (!fromHex(fields[2], salt) || salt.size() < kSaltBytes || salt.size() > kLongestSalt) {
    return "its salt is not 16 to 64 bytes in lower-case hexadecimal";
  }
  std::vector<std::uint8_t> hashBytes;
  if (!fromHex(fields[3], hashBytes) || hashBytes.size() != digest.size()) {
    return "its hash is not 32 bytes in lower-case hexadecimal";
  }
  std::copy(hashBytes.begin(), hashBytes.end(), digest.begin());
  return {};
}

std::string refusalText(const std::string& origin, const std::string& reason) {
  return "The " + std::string(kKeywordKey) + " setting in " + origin + " is not usable (" +
         reason + "); every keyword is refused.";
}

}  // namespace

AdvancedKeyword::AdvancedKeyword(std::string settingText)
    : AdvancedKeyword(std::move(settingText), "the given text") {}

AdvancedKeyword::AdvancedKeyword(std::string settingText, std::string origin, int line)
    : origin_(std::move(origin)) {
  Hash hash;
  const std::string reason = parseSetting(settingText, hash.iterations, hash.salt, hash.digest);
  if (!reason.empty()) {
    problem_ = refusalText(origin_, line == 0 ? reason : "line " + std::to_string(line) + ": " + reason);
    return;
  }
  // Loaded here, when the setting is first needed, so that nothing typed meets a missing library.
  if (const std::string missing = keywordHashUnavailable(); !missing.empty()) {
    problem_ = refusalText(origin_, "the hash cannot be computed: " + missing);
    return;
  }
  // This is reached only when the text parsed and the library loaded. Otherwise hash_ stays empty,
  // and that is what makes matches refuse.
  hash_ = std::move(hash);
}

AdvancedKeyword AdvancedKeyword::refusing(std::string origin, const std::string& reason) {
  // The empty text fails parsing, so problem_ is first set from that. It is then replaced with the
  // caller's reason, and hash_ stays empty.
  AdvancedKeyword keyword({}, std::move(origin));
  keyword.problem_ = refusalText(keyword.origin_, reason);
  return keyword;
}

AdvancedKeyword AdvancedKeyword::load() { return loadFrom(defaultSettingFiles()); }

// The user's file is read only when the system file allows it and a path is given. There it wins
// if it sets the key once, refuses if it is unreadable or sets the key twice, and falls through if
// it lacks the key. Next comes the system file's own line (keywordLine not 0), then the shipped
// value.
AdvancedKeyword AdvancedKeyword::loadFrom(const SettingFiles& files) {
  const SystemFile system = readSystemFile(files.system);
  if (system.state == SystemFileState::Refused) return refusing(files.system, system.reason);
  if (system.state == SystemFileState::Absent) return AdvancedKeyword(kShippedSetting, kShippedOrigin);

  if (system.setting.allowUserKeyword && !files.user.empty()) {
    const FileText file = readSettingFile(files.user);
    if (file.state == FileState::Unreadable) {
      return refusing(files.user, "the file cannot be read: " + file.error);
    }
    const KeySearch search = findSetting(file.text, kKeywordKey);
    if (search.lines == KeyLines::Repeated) {
      return refusing(files.user, "the file sets it more than once");
    }
    if (search.lines == KeyLines::Once) return AdvancedKeyword(search.value, files.user);
  }
  if (system.setting.keywordLine != 0) {
    return AdvancedKeyword(system.setting.keyword, files.system, system.setting.keywordLine);
  }
  return AdvancedKeyword(kShippedSetting, kShippedOrigin);
}

bool AdvancedKeyword::matches(std::string& typed) const {
  bool same = false;
  if (hash_) {
    std::array<std::uint8_t, 32> derived{};
    // A failed computation leaves `same` false, so a library error refuses the keyword.
    if (pbkdf2Sha256(typed, hash_->salt, hash_->iterations, derived)) {
      same = sameDigest(derived, hash_->digest);
    }
    wipeBytes(derived.data(), derived.size());
  }
  // The keyword is wiped even when hash_ is empty, so a refusing setting still clears what was
  // typed.
  wipeKeyword(typed);
  return same;
}

std::string AdvancedKeyword::hashFor(std::string& keyword) {
  std::vector<std::uint8_t> salt(kSaltBytes);
  std::array<std::uint8_t, 32> digest{};
  std::string setting;
  // Either failure leaves `setting` empty. A success reads "pbkdf2-sha256$600000$", then 32 hex
  // characters of salt, '$' and 64 of digest.
  if (fillRandom(salt) && pbkdf2Sha256(keyword, salt, kIterations, digest)) {
    setting = std::string(kScheme) + "$" + std::to_string(kIterations) + "$" +
              toHex(salt.data(), salt.size()) + "$" + toHex(digest.data(), digest.size());
  }
  wipeBytes(digest.data(), digest.size());
  wipeKeyword(keyword);
  return setting;
}

}  // namespace netvell
