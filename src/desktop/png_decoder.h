#pragma once

#include "platform/images.h"

namespace Kyv::Desktop {

class PngDecoder final : public ImageDecoder {
 public:
  std::optional<Image> Decode(ByteView encoded) override;
};

}  // namespace Kyv::Desktop
