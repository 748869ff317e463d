#pragma once

#include "platform/bytes.h"

namespace Kyv::Gzip {

/// Whether `data` begins like a gzip file.
bool HasSignature(ByteView data);

/// The content of all members. Damaged or cut data is a `FormatError`.
Bytes Decompress(ByteView data);

}  // namespace Kyv::Gzip
