#pragma once

#include <stdexcept>
#include <string_view>

#include "platform/bytes.h"
#include "platform/module.h"

namespace Kyv {

/// A module that cannot be loaded, or that does not offer what is asked of it.
class ModuleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class AotResult { Success, AlreadyLoaded, BadImage, UnknownModule, MissingType };

constexpr const char* NameOf(AotResult result) {
  switch (result) {
    case AotResult::Success: return "Success";
    case AotResult::AlreadyLoaded: return "AlreadyLoaded";
    case AotResult::BadImage: return "BadImage";
    case AotResult::UnknownModule: return "UnknownModule";
    case AotResult::MissingType: return "MissingType";
  }
  return "Unknown";
}

class ModuleLoader {
 public:
  virtual ~ModuleLoader() = default;

  /// Loads the metadata of one module that is compiled into the shell. The image may describe a
  /// superset of that module.
  virtual AotResult LoadAotMetadata(ByteView image) = 0;

  /// Loads a module for the rest of the process, without its bytes reaching the disk or being
  /// needed afterwards. Throws `ModuleError`.
  virtual Module Load(ByteView image) = 0;
};

}  // namespace Kyv
