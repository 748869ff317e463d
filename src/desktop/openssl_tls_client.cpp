#include "desktop/openssl_tls_client.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <array>
#include <exception>

#include "desktop/tcp_connection.h"
#include "desktop/x509_der.h"
#include "platform/owned.h"
#include "platform/text.h"

namespace Kyv::Desktop {
namespace {

constexpr std::size_t MaxRecordSize = 16384;

void Check(bool succeeded) {
  if (succeeded) return;
  const char* const reason = ERR_reason_error_string(ERR_peek_last_error());
  ERR_clear_error();
  throw NetworkError(reason ? reason : "TLS failure.");
}

bool IsIpAddress(const std::string& host) {
  return Owned<ASN1_OCTET_STRING, ASN1_OCTET_STRING_free>(a2i_IPADDRESS(host.c_str())) != nullptr;
}

bool Names(X509* certificate, const std::string& host) {
  // To OpenSSL, a leading dot would mean any name under the domain.
  if (host.empty() || host.starts_with('.') || host.find('\0') != std::string::npos) return false;
  if (IsIpAddress(host)) return X509_check_ip_asc(certificate, host.c_str(), 0) == 1;
  return X509_check_host(certificate, host.data(), host.size(),
                         X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1;
}

CertificateChain BuiltChain(X509_STORE_CTX* context) {
  CertificateChain chain;
  const STACK_OF(X509)* const built = X509_STORE_CTX_get0_chain(context);
  for (int i = 0; i < sk_X509_num(built); ++i) chain.push_back(ToDer(sk_X509_value(built, i)));
  return chain;
}

// Outside a handshake, OpenSSL takes any key and any hash unless it is given a security level.
bool VerifiesAtLevel(X509_STORE_CTX* context, int securityLevel) {
  X509_VERIFY_PARAM_set_auth_level(X509_STORE_CTX_get0_param(context), securityLevel);
  return X509_verify_cert(context) == 1;
}

// One handshake's certificate check. An exception must not pass through OpenSSL, so it waits here.
struct Verification {
  static int Run(X509_STORE_CTX* context, void* /*unused*/) {
    const auto* const ssl = static_cast<SSL*>(
        X509_STORE_CTX_get_ex_data(context, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto& self = *static_cast<Verification*>(SSL_get_app_data(ssl));
    try {
      return Verdict(context, self.Accepts(context));
    } catch (...) {
      self.error = std::current_exception();
      return Verdict(context, false);
    }
  }

  // The name is checked apart from the chain, whose check would stop at the first flaw.
  bool Accepts(X509_STORE_CTX* context) const {
    X509* const leaf = X509_STORE_CTX_get0_cert(context);
    int errors = SslPolicyErrors::None;
    if (X509_verify_cert(context) != 1) errors |= SslPolicyErrors::ChainErrors;
    if (!Names(leaf, host)) errors |= SslPolicyErrors::NameMismatch;
    ERR_clear_error();
    return callback(ToDer(leaf), BuiltChain(context), errors);
  }

  std::string host;
  CertificateCallback callback;
  std::exception_ptr error;
};

// OpenSSL works on two memory buffers, and only `TcpConnection` touches the socket.
class Stream final : public TlsStream {
 public:
  Stream(SSL_CTX* context, const std::string& host, int port, TlsTimeouts timeouts)
      : tcp_(host, port, timeouts), handshakeTimeout_(timeouts.handshake), ssl_(SSL_new(context)) {
    Check(ssl_ != nullptr);
    SSL_set_bio(ssl_.get(), BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
    SSL_set_app_data(ssl_.get(), &verification_);
  }

  void Handshake(const std::string& targetHost, const CertificateCallback& accepts) override {
    verification_ = {std::string(Text::TrimEnd(targetHost, ".")), accepts};
    if (!IsIpAddress(verification_.host)) {
      Check(SSL_ctrl(ssl_.get(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                     verification_.host.data()));
    }
    const Deadline deadline = Deadline::clock::now() + handshakeTimeout_;
    Check(Drive([&] { return SSL_connect(ssl_.get()); }, deadline));
  }

  void Write(ByteView data) override {
    std::size_t written = 0;
    if (data.empty()) return;
    Check(Drive([&] { return SSL_write_ex(ssl_.get(), data.data(), data.size(), &written); }));
  }

  std::size_t Read(std::span<std::uint8_t> buffer) override {
    std::size_t count = 0;
    if (buffer.empty()) return 0;
    Drive([&] { return SSL_read_ex(ssl_.get(), buffer.data(), buffer.size(), &count); });
    return count;
  }

 private:
  using Deadline = TcpConnection::Deadline;

  // Repeats an operation until it has the input it needs. False when the peer closed the stream.
  template <typename Operation>
  bool Drive(Operation operation, Deadline deadline = Deadline::max()) {
    while (true) {
      ERR_clear_error();
      const int outcome = SSL_get_error(ssl_.get(), operation());
      if (verification_.error) std::rethrow_exception(verification_.error);
      SendPending(deadline);
      if (outcome == SSL_ERROR_NONE) return true;
      if (outcome == SSL_ERROR_ZERO_RETURN) return false;
      Check(outcome == SSL_ERROR_WANT_READ);
      ReceiveMore(deadline);
    }
  }

  void SendPending(Deadline deadline) {
    std::array<std::uint8_t, MaxRecordSize> buffer;
    std::size_t count = 0;
    while (BIO_read_ex(SSL_get_wbio(ssl_.get()), buffer.data(), buffer.size(), &count)) {
      for (ByteView rest(buffer.data(), count); !rest.empty();)
        rest = rest.subspan(tcp_.Send(rest, deadline));
    }
  }

  void ReceiveMore(Deadline deadline) {
    std::array<std::uint8_t, MaxRecordSize> buffer;
    std::size_t count = tcp_.Receive(buffer, deadline);
    if (count == 0) throw NetworkError("The peer closed the connection.");
    Check(BIO_write_ex(SSL_get_rbio(ssl_.get()), buffer.data(), count, &count));
  }

  TcpConnection tcp_;
  std::chrono::milliseconds handshakeTimeout_;
  Verification verification_;
  Owned<SSL, SSL_free> ssl_;
};

}  // namespace

SSL_CTX* OpenSslTlsClient::Context() {
  const std::lock_guard lock(mutex_);
  if (context_) return context_.get();

  Owned<SSL_CTX, SSL_CTX_free> context(SSL_CTX_new(TLS_client_method()));
  Check(context && SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) &&
        SSL_CTX_set_max_proto_version(context.get(), TLS1_2_VERSION) &&
        SSL_CTX_set_default_verify_paths(context.get()));
  SSL_CTX_set_options(context.get(), SSL_OP_NO_RENEGOTIATION);
  SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_cert_verify_callback(context.get(), Verification::Run, nullptr);
  context_ = std::move(context);
  return context_.get();
}

std::unique_ptr<TlsStream> OpenSslTlsClient::Connect(const std::string& host, int port,
                                                     TlsTimeouts timeouts) {
  return std::make_unique<Stream>(Context(), host, port, timeouts);
}

bool OpenSslTlsClient::BuildsSystemChain(ByteView certificateData) {
  X509_STORE* const store = SSL_CTX_get_cert_store(Context());
  const std::uint8_t* cursor = certificateData.data();
  const Owned<X509, X509_free> certificate(d2i_X509(nullptr, &cursor, std::ssize(certificateData)));
  const Owned<X509_STORE_CTX, X509_STORE_CTX_free> context(X509_STORE_CTX_new());
  const bool builds = certificate && context &&
                      X509_STORE_CTX_init(context.get(), store, certificate.get(), nullptr) &&
                      VerifiesAtLevel(context.get(), SSL_CTX_get_security_level(Context()));
  ERR_clear_error();
  return builds;
}

}  // namespace Kyv::Desktop
