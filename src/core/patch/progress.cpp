#include "core/patch/progress.h"

#include <cmath>

#include "platform/application.h"
#include "platform/host.h"

namespace Kyv::Core::PatchManager {

std::string FormatMb(std::int64_t bytes) {
  const double mebibytes = static_cast<float>(bytes) / 1048576.0F;
  const long long hundredths = std::llround(std::abs(mebibytes) * 100);
  return (bytes < 0 && hundredths > 0 ? "-" : "") + std::to_string(hundredths / 100) +
         Host::App().DecimalSeparator() + std::to_string(hundredths / 10 % 10) +
         std::to_string(hundredths % 10) + " MB";
}

}  // namespace Kyv::Core::PatchManager
