#pragma once

#include <array>

// Published CA certificates, each the Base64 of its DER.
namespace Assets::Scripts::Networks::TlsTrust {

/// The only trust anchors.
extern const std::array<const char*, 4> BundledRootCertsBase64;
extern const std::array<const char*, 4> BundledIntermediateCertsBase64;

}  // namespace Assets::Scripts::Networks::TlsTrust
