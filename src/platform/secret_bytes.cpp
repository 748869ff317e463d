#include "platform/secret_bytes.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <utility>

#include "platform/large_buffer.h"

namespace Kyv {

SecretBytes::SecretBytes(std::size_t size)
    : data_(std::make_unique_for_overwrite<std::uint8_t[]>(size)), size_(size) {
  PrepareToFill(data(), size);
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
  Wipe();
  data_ = std::move(other.data_);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

SecretBytes SecretBytes::TakeFrom(std::span<std::uint8_t> source) {
  SecretBytes secret(source.size());
  std::ranges::copy(source, secret.data());
  OPENSSL_cleanse(source.data(), source.size());
  return secret;
}

void SecretBytes::Truncate(std::size_t size) {
  if (size >= size_) return;
  OPENSSL_cleanse(&data_[size], size_ - size);
  size_ = size;
}

}  // namespace Kyv
