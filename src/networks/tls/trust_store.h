#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "networks/tls/chain_search.h"
#include "platform/tls_client.h"

namespace Assets::Scripts::Networks::TlsTrust {

/// All of the library's state, safe to use from several threads at once. The two checks are
/// described in tls_trust.h, whose functions forward to the store of the built-in certificates.
class TrustStore {
 public:
  using Base64List = std::vector<std::string>;

  /// The certificates are parsed on first use.
  TrustStore(Base64List roots, Base64List intermediates, std::function<Kyv::UtcTime()> utcNow);

  bool ValidateSslStreamCertificate(Kyv::ByteView certificate, const Kyv::CertificateChain& chain,
                                    int sslPolicyErrors);
  bool VerifyLeafCertificateForHost(Kyv::ByteView certificateData, const std::string& expectedHost,
                                    int port, bool allowOsFallback,
                                    bool allowLiveIntermediateFetch);

 private:
  void EnsureInitialized();
  bool IsBundledRootSubject(const Kyv::Bytes& subjectRaw) const;
  CertList ParseIntermediates(std::span<const Kyv::Bytes> chain) const;

  bool ChainsThroughLearnt(const ParsedCert& leaf);
  void TryFetchLiveIntermediates(const std::string& host, int port);
  void Learn(CertList intermediates);

  bool IsRemembered(const std::string& key, Kyv::UtcTime now);
  void Remember(const std::string& key, Kyv::UtcTime until);

  const Base64List rootsBase64_;
  const Base64List intermediatesBase64_;
  const std::function<Kyv::UtcTime()> utcNow_;

  std::mutex initLock_;
  std::atomic<bool> ready_ = false;
  // Read without a lock once `ready_` is set.
  PinnedCertificates pinned_;

  // Guards the two maps, and is never held during a search or a fetch.
  std::mutex mapsLock_;
  // Only those that chain to a pinned root, by the digest of their signed part: anyone can vary the
  // rest, and so make copies without number.
  std::map<std::string, CertList::value_type> liveIntermediates_;
  // By host and digest, the moment until which a success counts.
  std::unordered_map<std::string, Kyv::UtcTime> verifiedLeafCache_;
};

}  // namespace Assets::Scripts::Networks::TlsTrust
