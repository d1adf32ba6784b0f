// The keyword's cryptography on Windows: the system's CNG (bcrypt.dll), which every Windows
// has; its PBKDF2 gives the same bytes as OpenSSL's for the same input.
#include <windows.h>
#include <bcrypt.h>

#include <climits>

#include "keyword/keyword_crypto.h"

namespace netvell {

namespace {

bool succeeded(NTSTATUS status) { return status >= 0; }

// The HMAC-SHA256 provider, opened on the first call and kept for the process.
BCRYPT_ALG_HANDLE hmacSha256() {
  static const BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (!succeeded(::BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                 BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
      opened = nullptr;
    }
    return opened;
  }();
  return provider;
}

}  // namespace

std::string keywordHashUnavailable() {
  if (hmacSha256() == nullptr) return "the system offers no HMAC-SHA256 (bcrypt.dll)";
  return {};
}

bool pbkdf2Sha256(const std::string& keyword, const std::vector<std::uint8_t>& salt,
                  std::uint32_t iterations, KeywordDigest& digest) {
  const BCRYPT_ALG_HANDLE provider = hmacSha256();
  if (provider == nullptr || keyword.size() > ULONG_MAX || salt.size() > ULONG_MAX) return false;
  // CNG takes the secret as writable bytes but does not change them.
  auto* secret = reinterpret_cast<PUCHAR>(const_cast<char*>(keyword.data()));
  auto* saltBytes = const_cast<PUCHAR>(salt.data());
  return succeeded(::BCryptDeriveKeyPBKDF2(provider, secret, static_cast<ULONG>(keyword.size()),
                                           saltBytes, static_cast<ULONG>(salt.size()), iterations,
                                           digest.data(), static_cast<ULONG>(digest.size()), 0));
}

bool fillRandom(std::vector<std::uint8_t>& bytes) {
  if (bytes.size() > ULONG_MAX) return false;
  return succeeded(::BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                     BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

void wipeBytes(void* data, std::size_t size) { ::SecureZeroMemory(data, size); }

}  // namespace netvell
