#pragma once

#include <string_view>

#include "networks/tls/parsed_cert.h"

namespace Assets::Scripts::Networks::TlsTrust {

/// Whether the certificate names the host: among its DNS names or, only when it has none, as its
/// common name. Letter case, surrounding white space and trailing dots make no difference, and a
/// leading "*." stands for exactly one label.
bool MatchesHost(const ParsedCert& cert, std::string_view expectedHost);

}  // namespace Assets::Scripts::Networks::TlsTrust
