/*
 * Loads libcrypto at run time and looks up the PBKDF2 and SHA-256 functions by name. hashLibrary
 * keeps load's result in a function-local static, so the loading happens once and every later call
 * returns the same pointers or the same error.
 */
#include "keyword/hash_library.h"

#include <dlfcn.h>

namespace netvell {

namespace {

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
  // On a missing symbol the library is closed again. find has already set loaded.error, so
  // hashLibrary never returns these pointers.
  if (!find(library, "PKCS5_PBKDF2_HMAC", loaded.functions.pbkdf2, loaded.error) ||
      !find(library, "EVP_sha256", loaded.functions.sha256, loaded.error)) {
    ::dlclose(library);
  }
  return loaded;
}

}  // namespace

const HashLibrary* hashLibrary(std::string* error) {
  static const Loaded loaded = load();
  if (!loaded.error.empty()) {
    if (error != nullptr) *error = loaded.error;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace netvell
