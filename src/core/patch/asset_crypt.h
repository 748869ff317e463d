#pragma once

#include "platform/bytes.h"
#include "platform/files.h"

/// Keeps cached interface files from lying on disk in the clear. It scrambles and no more: it
/// withstands no attack and notices no damage. Both operations throw `FileError`.
namespace Assets::Scripts::Networks::AssetCrypt {

Kyv::Bytes Read(const Kyv::Path& path);
void Write(const Kyv::Path& path, Kyv::ByteView plain);

}  // namespace Assets::Scripts::Networks::AssetCrypt
