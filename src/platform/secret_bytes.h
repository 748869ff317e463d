#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/bytes.h"

namespace Kyv {

/// Bytes that are overwritten with zeros when they go away, on every path. They are never copied.
class SecretBytes {
 public:
  SecretBytes() = default;
  /// The content is indeterminate until written.
  explicit SecretBytes(std::size_t size);
  SecretBytes(SecretBytes&& other) noexcept;
  SecretBytes& operator=(SecretBytes&& other) noexcept;
  ~SecretBytes() { Wipe(); }

  /// Moves a secret out of ordinary memory, leaving zeros there.
  static SecretBytes TakeFrom(std::span<std::uint8_t> source);

  /// Wipes and gives up everything from `size` on.
  void Truncate(std::size_t size);
  void Wipe() { Truncate(0); }

  std::size_t size() const { return size_; }
  std::uint8_t* data() { return data_.get(); }
  operator ByteView() const { return {data_.get(), size_}; }
  std::uint8_t& operator[](std::size_t index) { return data_[index]; }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
};

}  // namespace Kyv
