#include "networks/tls/chain_search.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "networks/tls/signatures.h"

namespace Assets::Scripts::Networks::TlsTrust {
namespace {

// A peer can send certificates that all sign each other, and so offer paths without number. An
// honest chain takes a handful of checks.
constexpr int MaxSignatureChecks = 100;

// A depth-first search from the leaf upwards.
class ChainSearch {
 public:
  ChainSearch(const PinnedCertificates& pinned, const CertList& extras, Kyv::UtcTime utcNow)
      : roots_(pinned.roots), utcNow_(utcNow) {
    for (const CertList* list : {&pinned.roots, &pinned.intermediates, &extras}) {
      for (const auto& cert : *list) pool_.push_back(cert.get());
    }
  }

  // `intermediatesBelow` counts those between the leaf and an issuer of `current`.
  bool VerifyRecursive(const ParsedCert& current, int intermediatesBelow) {
    if (intermediatesBelow > MaxIntermediates) return false;

    visited_.insert(current.Sha256Hex);
    const bool found = std::ranges::any_of(pool_, [&](const ParsedCert* candidate) {
      return MayIssue(*candidate, current, intermediatesBelow) && HasSigned(*candidate, current) &&
             (IsAnchor(*candidate) || VerifyRecursive(*candidate, intermediatesBelow + 1));
    });
    visited_.erase(current.Sha256Hex);
    return found;
  }

 private:
  // The tests that cost next to nothing.
  bool MayIssue(const ParsedCert& candidate, const ParsedCert& current, int below) const {
    return candidate.IsCa && !visited_.contains(candidate.Sha256Hex) &&
           candidate.IsValidAt(utcNow_) && candidate.SubjectRaw == current.IssuerRaw &&
           (candidate.PathLenConstraint < 0 || candidate.PathLenConstraint >= below);
  }

  bool HasSigned(const ParsedCert& candidate, const ParsedCert& current) {
    if (signatureChecks_ == MaxSignatureChecks) return false;
    ++signatureChecks_;
    return VerifySignature(current, candidate);
  }

  bool IsAnchor(const ParsedCert& cert) const {
    return std::ranges::any_of(roots_,
                               [&](const auto& root) { return root->Sha256Hex == cert.Sha256Hex; });
  }

  const CertList& roots_;
  const Kyv::UtcTime utcNow_;
  std::vector<const ParsedCert*> pool_;
  // The digests of the certificates on the current path.
  std::unordered_set<std::string_view> visited_;
  int signatureChecks_ = 0;
};

}  // namespace

bool VerifyChainToPinnedRoots(const ParsedCert& leaf, const PinnedCertificates& pinned,
                              const CertList& extraIntermediates, Kyv::UtcTime utcNow) {
  return leaf.IsValidAt(utcNow) &&
         ChainSearch(pinned, extraIntermediates, utcNow).VerifyRecursive(leaf, 0);
}

}  // namespace Assets::Scripts::Networks::TlsTrust
