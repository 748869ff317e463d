// Turns a plain module into the payload that is served, stored and packed.

#include <cstdio>
#include <exception>

#include "core/patch/patch_crypto.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kyv-pack IN OUT\n", stderr);
    return 2;
  }
  try {
    Kyv::Files::Replace(argv[2], Kyv::Core::PatchCrypto::Encrypt(Kyv::Files::Read(argv[1])));
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kyv-pack: %s\n", error.what());
    return 1;
  }
}
