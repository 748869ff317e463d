#include "networks/tls/trust_store.h"

#include <algorithm>

#include "networks/tls/host_match.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/text.h"

namespace Assets::Scripts::Networks::TlsTrust {
namespace {

using namespace Kyv;

constexpr std::chrono::minutes SuccessLifetime{10};
constexpr TlsTimeouts LiveFetchTimeouts{std::chrono::seconds(5), std::chrono::seconds(5)};

std::shared_ptr<const ParsedCert> ParseShared(ByteView der) {
  return std::make_shared<const ParsedCert>(ParsedCert::Parse(der));
}

CertList ParseAll(const TrustStore::Base64List& texts) {
  CertList certs;
  for (const std::string& text : texts) certs.push_back(ParseShared(Text::FromBase64(text)));
  return certs;
}

bool FalseOnError(const char* operation, auto check) {
  try {
    return check();
  } catch (...) {
    Log::Error(std::string("TlsTrust.") + operation + " error: " + CurrentErrorMessage());
    return false;
  }
}

bool TryOsRsaChainVerify(ByteView certificateData) {
  try {
    return Host::Tls().BuildsSystemChain(certificateData);
  } catch (...) {
    return false;
  }
}

}  // namespace

TrustStore::TrustStore(Base64List roots, Base64List intermediates, std::function<UtcTime()> utcNow)
    : rootsBase64_(std::move(roots)),
      intermediatesBase64_(std::move(intermediates)),
      utcNow_(std::move(utcNow)) {}

bool TrustStore::ValidateSslStreamCertificate(ByteView certificate, const CertificateChain& chain,
                                              int sslPolicyErrors) {
  if (sslPolicyErrors == SslPolicyErrors::None) return true;
  // A pinned root makes up for a chain that the system does not trust, and for nothing else.
  if (certificate.empty() || sslPolicyErrors != SslPolicyErrors::ChainErrors) return false;

  return FalseOnError("ValidateSslStreamCertificate", [&] {
    EnsureInitialized();
    const ParsedCert leaf = ParsedCert::Parse(certificate);
    // The chain repeats the leaf, which does no harm: no certificate stands twice on a path.
    return VerifyChainToPinnedRoots(leaf, pinned_, ParseIntermediates(chain), utcNow_());
  });
}

bool TrustStore::VerifyLeafCertificateForHost(ByteView certificateData,
                                              const std::string& expectedHost, int port,
                                              bool allowOsFallback,
                                              bool allowLiveIntermediateFetch) {
  if (certificateData.empty() || expectedHost.empty()) return false;

  return FalseOnError("VerifyLeafCertificateForHost", [&] {
    EnsureInitialized();
    const std::string key = Text::ToLower(expectedHost) + '|' + Sha256Hex(certificateData);
    const UtcTime now = utcNow_();
    if (IsRemembered(key, now)) return true;

    const ParsedCert leaf = ParsedCert::Parse(certificateData);
    if (!leaf.IsValidAt(now) || !MatchesHost(leaf, expectedHost)) return false;

    bool ok = ChainsThroughLearnt(leaf);
    if (!ok && allowLiveIntermediateFetch) {
      TryFetchLiveIntermediates(expectedHost, port);
      // Whether or not it brought anything new: another thread may have been first to learn it.
      ok = ChainsThroughLearnt(leaf);
    }
    if (!ok && allowOsFallback && leaf.PublicKeyType == KeyType::Rsa) {
      ok = TryOsRsaChainVerify(certificateData);
    }
    if (ok) Remember(key, std::min(now + SuccessLifetime, leaf.NotAfterUtc));
    return ok;
  });
}

// An error publishes nothing, and the next call tries again.
void TrustStore::EnsureInitialized() {
  if (ready_.load(std::memory_order_acquire)) return;
  const std::lock_guard lock(initLock_);
  if (ready_.load(std::memory_order_relaxed)) return;

  CertList roots = ParseAll(rootsBase64_);
  CertList intermediates = ParseAll(intermediatesBase64_);
  pinned_ = {std::move(roots), std::move(intermediates)};
  ready_.store(true, std::memory_order_release);
}

bool TrustStore::IsBundledRootSubject(const Bytes& subjectRaw) const {
  return std::ranges::any_of(pinned_.roots,
                             [&](const auto& root) { return root->SubjectRaw == subjectRaw; });
}

// Leaves out whatever bears the name of a pinned root: only the pinned one may play that role.
CertList TrustStore::ParseIntermediates(std::span<const Bytes> chain) const {
  CertList certs;
  for (const Bytes& der : chain) {
    try {
      auto cert = ParseShared(der);
      if (!IsBundledRootSubject(cert->SubjectRaw)) certs.push_back(std::move(cert));
    } catch (const FormatError&) {
      // The others may still make a path.
    }
  }
  return certs;
}

bool TrustStore::ChainsThroughLearnt(const ParsedCert& leaf) {
  CertList learnt;
  {
    const std::lock_guard lock(mapsLock_);
    for (const auto& [digest, cert] : liveIntermediates_) learnt.push_back(cert);
  }
  return VerifyChainToPinnedRoots(leaf, pinned_, learnt, utcNow_());
}

// Starts a handshake only to see the server's chain.
void TrustStore::TryFetchLiveIntermediates(const std::string& host, int port) {
  const auto learnAndReject = [&](ByteView, const CertificateChain& chain, int) {
    if (!chain.empty()) Learn(ParseIntermediates(std::span(chain).subspan(1)));
    return false;
  };
  try {
    Host::Tls().Connect(host, port, LiveFetchTimeouts)->Handshake(host, learnAndReject);
  } catch (...) {
    // The handshake always fails, at the latest by our own rejection.
  }
}

// Whatever is kept takes part in every later search, whose signature checks are limited. So it goes
// from the top of the chain down, and keeps only what the roots vouch for.
void TrustStore::Learn(CertList intermediates) {
  // No path from the server's leaf reaches further, and this bounds the cost of a fetch.
  if (intermediates.size() > MaxIntermediates) intermediates.resize(MaxIntermediates);
  std::ranges::reverse(intermediates);

  for (const auto& cert : intermediates) {
    if (!cert->IsCa || !ChainsThroughLearnt(*cert)) continue;
    const std::lock_guard lock(mapsLock_);
    liveIntermediates_.try_emplace(Sha256Hex(cert->TbsRaw), cert);
  }
}

bool TrustStore::IsRemembered(const std::string& key, UtcTime now) {
  const std::lock_guard lock(mapsLock_);
  const auto entry = verifiedLeafCache_.find(key);
  return entry != verifiedLeafCache_.end() && now < entry->second;
}

void TrustStore::Remember(const std::string& key, UtcTime until) {
  const std::lock_guard lock(mapsLock_);
  verifiedLeafCache_[key] = until;
}

}  // namespace Assets::Scripts::Networks::TlsTrust
