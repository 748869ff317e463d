#pragma once

#include <cstdint>
#include <string>

// What the progress view shows along the start-up.
namespace Kyv::Core::PatchManager {

/// A stretch of the progress bar.
struct BarStretch {
  float start;
  float length;

  float At(float fraction) const { return start + length * fraction; }
};

constexpr float BarAtManifestCheck = 0.05F;
constexpr BarStretch BarForModule{0.10F, 0.45F};
constexpr BarStretch BarForUiFiles{0.55F, 0.35F};
constexpr float BarAtInitialisation = 0.92F;
constexpr float BarAtLaunch = 1;

/// Mebibytes with two decimals, in the user's locale: "1.50 MB" or "1,50 MB".
std::string FormatMb(std::int64_t bytes);

}  // namespace Kyv::Core::PatchManager
