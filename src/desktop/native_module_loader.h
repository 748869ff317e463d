#pragma once

#include "desktop/aot_images.h"
#include "platform/module_loader.h"

namespace Kyv::Desktop {

/// Loads shared libraries through anonymous memory files.
class NativeModuleLoader final : public ModuleLoader {
 public:
  AotResult LoadAotMetadata(ByteView image) override { return aotImages_.Load(image); }
  Module Load(ByteView image) override;

  bool HasLoadedAny() const { return loadedAny_; }

 private:
  AotImages aotImages_;
  bool loadedAny_ = false;
};

}  // namespace Kyv::Desktop
