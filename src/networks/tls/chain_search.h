#pragma once

#include <memory>
#include <vector>

#include "networks/tls/parsed_cert.h"

namespace Assets::Scripts::Networks::TlsTrust {

/// Between the leaf and the anchor. Real chains have one or two.
constexpr int MaxIntermediates = 6;

/// A parsed certificate never changes, so threads share it without a lock.
using CertList = std::vector<std::shared_ptr<const ParsedCert>>;

/// The trust anchors, and intermediates known to stand under them.
struct PinnedCertificates {
  CertList roots;
  CertList intermediates;
};

/// Whether a path leads from `leaf` to a pinned root, through the pinned intermediates and
/// `extraIntermediates`. It goes by the CA flag, validity, names, path lengths and signatures, and
/// never looks at key usage, name constraints, policies, criticality or revocation.
bool VerifyChainToPinnedRoots(const ParsedCert& leaf, const PinnedCertificates& pinned,
                              const CertList& extraIntermediates, Kyv::UtcTime utcNow);

}  // namespace Assets::Scripts::Networks::TlsTrust
