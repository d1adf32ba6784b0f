// The keyword's cryptography on Linux: OpenSSL's libcrypto, loaded when a keyword setting is
// first made rather than when the program starts (the desktop program's window needs none of
// it, and mapping and relocating it costs start-up time and memory); random bytes from the
// kernel.
#include <dlfcn.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "keyword/keyword_crypto.h"

namespace netvell {

namespace {

struct HashLibrary {
  decltype(&PKCS5_PBKDF2_HMAC) pbkdf2;
  decltype(&EVP_sha256) sha256;
};

struct Loaded {
  HashLibrary functions{};
  std::string error;  // empty when loaded
};

template <typename Function>
bool find(void* library, const char* name, Function& function, std::string& error) {
  void* symbol = ::dlsym(library, name);
  if (symbol == nullptr) {
    error = std::string(NETVELL_CRYPTO_LIBRARY " lacks ") + name;
    return false;
  }
  function = reinterpret_cast<Function>(symbol);
  return true;
}

Loaded load() {
  Loaded loaded;
  void* library = ::dlopen(NETVELL_CRYPTO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    loaded.error = why != nullptr ? why : "cannot load " NETVELL_CRYPTO_LIBRARY;
    return loaded;
  }
  if (!find(library, "PKCS5_PBKDF2_HMAC", loaded.functions.pbkdf2, loaded.error) ||
      !find(library, "EVP_sha256", loaded.functions.sha256, loaded.error)) {
    ::dlclose(library);
  }
  return loaded;
}

// Loaded on the first call, never unloaded.
const Loaded& loaded() {
  static const Loaded library = load();
  return library;
}

}  // namespace

std::string keywordHashUnavailable() { return loaded().error; }

bool pbkdf2Sha256(const std::string& keyword, const std::vector<std::uint8_t>& salt,
                  std::uint32_t iterations, KeywordDigest& digest) {
  const Loaded& crypto = loaded();
  if (!crypto.error.empty() || keyword.size() > INT_MAX || salt.size() > INT_MAX ||
      iterations > INT_MAX) {
    return false;
  }
  return crypto.functions.pbkdf2(keyword.data(), static_cast<int>(keyword.size()), salt.data(),
                                 static_cast<int>(salt.size()), static_cast<int>(iterations),
                                 crypto.functions.sha256(), static_cast<int>(digest.size()),
                                 digest.data()) == 1;
}

bool fillRandom(std::vector<std::uint8_t>& bytes) {
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    filled += static_cast<std::size_t>(got);
  }
  return true;
}

void wipeBytes(void* data, std::size_t size) { ::explicit_bzero(data, size); }

}  // namespace netvell
