/*
 * Compares a host with the names in a certificate, once both are in the same normal form.
 * MatchesHost normalises the host a single time, and MatchDnsPattern does so for each pattern.
 */
#include "networks/tls/host_match.h"

#include <algorithm>

#include "platform/text.h"

namespace Assets::Scripts::Networks::TlsTrust {
namespace {

std::string NormalizeName(std::string_view name) {
  using namespace Kyv::Text;
  // White space goes first, since it would otherwise hide a trailing dot.
  return ToLower(TrimEnd(Trim(name), "."));
}

// `host` is normalised already.
bool MatchDnsPattern(std::string_view host, std::string_view pattern) {
  // Otherwise an empty host would equal the empty pattern that stands in for a missing common
  // name.
  if (host.empty()) return false;
  const std::string normalized = NormalizeName(pattern);
  if (host == normalized) return true;

  // From its first dot on, "a.example.com" leaves ".example.com", the pattern "*.example.com"
  // without its star. "example.com" leaves ".com" and fails.
  const std::size_t firstDot = host.find('.');
  return normalized.starts_with("*.") && firstDot != std::string_view::npos && firstDot > 0 &&
         host.substr(firstDot) == normalized.substr(1);
}

}  // namespace

bool MatchesHost(const ParsedCert& cert, std::string_view expectedHost) {
  const std::string host = NormalizeName(expectedHost);
  if (cert.SanDnsNames.empty()) return MatchDnsPattern(host, cert.CommonName.value_or(""));
  return std::ranges::any_of(cert.SanDnsNames,
                             [&](const std::string& name) { return MatchDnsPattern(host, name); });
}

}  // namespace Assets::Scripts::Networks::TlsTrust
