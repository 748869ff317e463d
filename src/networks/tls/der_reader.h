#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/bytes.h"
#include "platform/clock.h"

namespace Assets::Scripts::Networks::TlsTrust {

namespace Tag {
constexpr std::uint8_t Boolean = 0x01;
constexpr std::uint8_t Integer = 0x02;
constexpr std::uint8_t BitString = 0x03;
constexpr std::uint8_t OctetString = 0x04;
constexpr std::uint8_t Oid = 0x06;
constexpr std::uint8_t UtcTime = 0x17;
constexpr std::uint8_t GeneralizedTime = 0x18;
constexpr std::uint8_t Sequence = 0x30;
constexpr std::uint8_t Set = 0x31;
constexpr std::uint8_t DnsName = 0x82;
constexpr std::uint8_t Version = 0xA0;
constexpr std::uint8_t Extensions = 0xA3;
}  // namespace Tag

/// The only way to the bytes of a certificate: wherever the position is, nothing outside the data
/// is read. A tag is one byte, and a length need not be in its shortest form.
///
/// Operations that return an optional fail quietly and may have moved past a tag and a length. The
/// others throw `FormatError`.
class DerReader {
 public:
  struct Element {
    std::uint8_t tag;
    Kyv::ByteView content;
  };

  explicit DerReader(Kyv::ByteView data) : data_(data) {}

  std::size_t Position() const { return pos_; }
  void MoveTo(std::size_t position) { pos_ = position; }
  /// Whether the position is before `end` and the byte there is `tag`.
  bool IsAt(std::uint8_t tag, std::size_t end) const;
  /// Empty unless the range lies wholly inside the data.
  Kyv::ByteView Slice(std::size_t offset, std::size_t length) const;

  /// A definite length of at most 2³¹ - 1, whether or not that much data follows.
  std::optional<std::size_t> ReadLength();
  /// Moves to the content of an element with that tag, if the content lies inside the data.
  std::optional<std::size_t> ReadTagAndLength(std::uint8_t expectedTag);
  /// The same, giving the position at which the content ends.
  std::optional<std::size_t> Enter(std::uint8_t expectedTag);
  /// Moves past an element with that tag, and gives its content.
  std::optional<Kyv::ByteView> ReadContent(std::uint8_t expectedTag);
  /// Moves past an element with any tag.
  std::optional<Element> ReadElement();

  /// Moves past an element with any tag, and gives all of it, tag and length included.
  Kyv::ByteView SkipElement();
  /// In dotted form.
  std::string ReadOid();
  /// For comparing with short OIDs: only its first few arcs, however long it is. Its length may
  /// span all of the data, which a certificate can repeat in every one of its elements.
  std::string ReadOidStart();
  /// The OID of an AlgorithmIdentifier, whose parameters are skipped unread.
  std::string ReadAlgorithmOid();
  Kyv::UtcTime ReadAsn1Time();

  /// The first commonName of a Name, read as UTF-8 whatever its string type.
  static std::optional<std::string> ExtractCommonName(Kyv::ByteView nameDer);

 private:
  std::size_t Remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
  Kyv::ByteView Take(std::size_t length);
  std::string ReadArcs(std::size_t most);

  Kyv::ByteView data_;
  std::size_t pos_ = 0;
};

}  // namespace Assets::Scripts::Networks::TlsTrust
