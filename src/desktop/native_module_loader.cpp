#include "desktop/native_module_loader.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace Kyv::Desktop {
namespace {

[[noreturn]] void Fail(const std::string& reason) {
  throw ModuleError("Cannot load the module: " + reason);
}

[[noreturn]] void FailWithErrno() { Fail(std::generic_category().message(errno)); }

void RequireInside(ByteView image, std::size_t offset, std::size_t size) {
  if (offset > image.size() || size > image.size() - offset) Fail("it is no whole library");
}

template <typename Record>
Record ReadAt(ByteView image, std::size_t offset) {
  RequireInside(image, offset, sizeof(Record));
  Record record;
  std::memcpy(&record, &image[offset], sizeof(Record));
  return record;
}

// The dynamic linker checks all else, but maps segments on trust: a library that was cut short
// before it was packed would end the process with SIGBUS.
void RequireWholeSegments(ByteView image) {
  const auto header = ReadAt<ElfW(Ehdr)>(image, 0);
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    const auto segment = ReadAt<ElfW(Phdr)>(image, header.e_phoff + i * sizeof(ElfW(Phdr)));
    if (segment.p_type == PT_LOAD) RequireInside(image, segment.p_offset, segment.p_filesz);
  }
}

void* OpenThrough(int file, ByteView image) {
  while (!image.empty()) {
    const ssize_t written = write(file, image.data(), image.size());
    if (written < 0 && errno != EINTR) FailWithErrno();
    if (written > 0) image = image.subspan(written);
  }
  // Binding every symbol now turns a module that asks too much of this shell into an error here,
  // rather than a crash in the middle of the game.
  const std::string path = "/proc/self/fd/" + std::to_string(file);
  void* const library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) Fail(dlerror());
  return library;
}

// Neither the library nor its file is ever closed. The module's objects and exceptions need its
// code, and the dynamic linker knows it by the descriptor's number: were that number used again,
// the next load would return this module.
void* OpenLibrary(ByteView image) {
  const int file = memfd_create("kyv-module", MFD_CLOEXEC);
  if (file < 0) FailWithErrno();
  try {
    return OpenThrough(file, image);
  } catch (...) {
    close(file);
    throw;
  }
}

}  // namespace

Module NativeModuleLoader::Load(ByteView image) {
  RequireWholeSegments(image);
  void* const library = OpenLibrary(image);
  loadedAny_ = true;

  // A library that declares nothing is a module without types.
  Module types;
  if (void* const describe = dlsym(library, "KyvDescribeModule")) {
    reinterpret_cast<void (*)(Module&)>(describe)(types);
  }
  return types;
}

}  // namespace Kyv::Desktop
