/*
 * Checks the keyword hashing pieces. pbkdf2Sha256 must reproduce fixed digests, so a setting
 * hashed on one system opens on the other. AdvancedKeyword::hashFor must produce a setting that
 * matches only its own keyword, and fillRandom must give different bytes on each call. hex renders
 * digests as text so they can be compared with the expected strings.
 */
#include "keyword/keyword_crypto.h"

#include <gtest/gtest.h>

#include "keyword/advanced_keyword.h"

namespace netvell {
namespace {

// Two lowercase digits per byte, high half first; for example, byte 0x4f becomes "4f".
std::string hex(const KeywordDigest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

// Uses the characters of `text` as the salt bytes, with no terminator, so "salt" gives four bytes.
std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Both systems' libraries must give these bytes: a setting made on one opens on the other.
TEST(KeywordCryptoTest, Pbkdf2GivesTheKnownBytes) {
  // Stops here if hashing is unavailable, rather than failing on every row.
  ASSERT_EQ(keywordHashUnavailable(), "");
  const std::vector<std::uint8_t> shippedSalt = {0x49, 0x2a, 0x1b, 0x70, 0xcd, 0x60, 0x00, 0x60,
                                                 0x79, 0x09, 0xc4, 0xd8, 0x4b, 0x76, 0xcd, 0x96};
  struct Row {
    const char* name;
    std::string keyword;
    std::vector<std::uint8_t> salt;
    std::uint32_t iterations;
    const char* digest;
  };
  for (const Row& row : {
           Row{"one round", "password", bytes("salt"), 1,
               "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
           Row{"4096 rounds", "password", bytes("salt"), 4096,
               "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
           Row{"empty keyword", "", shippedSalt, 100000,
               "3a7b241b3564347dc8c07d264064f09d462a1c5e22145a185ef6c60b063eeae8"},
           Row{"the shipped keyword", "pelican", shippedSalt, 600000,
               "e9e69b41b36e3870a323b8f9d1f1421478c15ee36dda06dad34dfa120b170f9f"},
       }) {
    SCOPED_TRACE(row.name);
    // Zero-filled first, so a call that wrote nothing would show as a wrong digest.
    KeywordDigest digest{};
    ASSERT_TRUE(pbkdf2Sha256(row.keyword, row.salt, row.iterations, digest));
    EXPECT_EQ(hex(digest), row.digest);
  }
}

TEST(KeywordCryptoTest, ANewSettingOpensWithItsKeywordOnly) {
  std::string keyword = "Kestrel 7";
  // The hash setting round-trips: an empty problem() means the constructor parsed it.
  const AdvancedKeyword setting(AdvancedKeyword::hashFor(keyword));
  ASSERT_EQ(setting.problem(), "");
  std::string right = "Kestrel 7";
  std::string empty;
  EXPECT_TRUE(setting.matches(right));
  EXPECT_FALSE(setting.matches(empty));
}

TEST(KeywordCryptoTest, RandomBytesDifferBetweenCalls) {
  std::vector<std::uint8_t> first(16);
  std::vector<std::uint8_t> second(16);
  ASSERT_TRUE(fillRandom(first));
  ASSERT_TRUE(fillRandom(second));
  // Two 16-byte draws compare unequal.
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace netvell
