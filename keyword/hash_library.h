#pragma once

#include <openssl/evp.h>

#include <string>

namespace netvell {

// The two libcrypto functions the keyword hash needs, loaded when a keyword setting is first
// made rather than when the program starts: the desktop program's window needs none of the
// library, and mapping and relocating it costs start-up time and memory.
struct HashLibrary {
  decltype(&PKCS5_PBKDF2_HMAC) pbkdf2;
  decltype(&EVP_sha256) sha256;
};

// The library, loaded on the first call (from any thread; later calls share it and never unload
// it). Null when it cannot be had; then `error`, when given, says why.
const HashLibrary* hashLibrary(std::string* error = nullptr);

}  // namespace netvell
