#pragma once

#include <set>
#include <string>

#include "platform/module_loader.h"

namespace Kyv::Desktop {

/// Native code needs no metadata to run, so an image only vouches that the packed files were made
/// for this shell. It is text, an item a line:
///
///     KYV-AOT 1
///     <name of a module that is compiled into the shell>
///     <each type that this module offers, and any others>
class AotImages {
 public:
  AotResult Load(ByteView image);

 private:
  std::set<std::string> loaded_;
};

}  // namespace Kyv::Desktop
