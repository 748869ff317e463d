/*
 * Reads DER by moving one position through a view of bytes that the reader does not own. Enter and
 * ReadContent both rest on ReadTagAndLength, which checks the tag and that the content fits in the
 * data; the first stops at the content, the second steps past it. A nested structure is walked by
 * entering it, keeping the end that Enter gives, and moving to that end afterwards. The reader
 * does not hold later reads to that end, so callers compare positions with it themselves.
 */
#include "networks/tls/der_reader.h"

#include <chrono>
#include <limits>

#include "platform/errors.h"
#include "platform/text.h"

namespace Assets::Scripts::Networks::TlsTrust {
namespace {

using namespace Kyv;

constexpr std::string_view CommonNameOid = "2.5.4.3";

// Far beyond any certificate, and small enough that adding a length to a position cannot overflow.
constexpr std::size_t MaxLength = std::numeric_limits<std::int32_t>::max();
// Four bytes fit a 32-bit size_t, so the length can be put together first and checked against the
// maximum afterwards.
constexpr std::size_t MaxLengthBytes = 4;
// More than any attribute type or extension that is looked for has.
constexpr std::size_t ArcsInOidStart = 8;

int ParseGroup(std::string_view digits) {
  const std::optional<std::int32_t> value = Text::ParseInt32(digits);
  if (!value) throw FormatError("Invalid number in ASN.1 time");
  return *value;
}

// `rest` begins with month, day, hour, minute and second, two characters each.
UtcTime MakeTime(int year, std::string_view rest) {
  namespace chrono = std::chrono;
  // `index` counts groups of two characters, so the hour, group 2, starts at offset 4.
  const auto group = [&](std::size_t index, int lowest, int highest) {
    const int value = ParseGroup(rest.substr(2 * index, 2));
    if (value < lowest || value > highest) throw FormatError("ASN.1 time out of range");
    return value;
  };
  const chrono::year_month_day date = chrono::year(year) / group(0, 1, 12) / group(1, 1, 31);
  // Catches days that the range check lets through but the month lacks, such as 30 February, and
  // the year 0000.
  if (year < 1 || !date.ok()) throw FormatError("ASN.1 time out of range");
  return chrono::sys_days(date) + chrono::hours(group(2, 0, 23)) +
         chrono::minutes(group(3, 0, 59)) + chrono::seconds(group(4, 0, 59));
}

// From inside an attribute that ends at `end`.
std::optional<std::string> ReadCommonName(DerReader& reader, std::size_t end) {
  if (reader.ReadOidStart() != CommonNameOid) return std::nullopt;
  const auto value = reader.ReadElement();
  // The value can lie inside the data and still run past its attribute, so the end is checked
  // after the read.
  if (!value || reader.Position() > end) return std::nullopt;
  return Text::DecodeUtf8(value->content);
}

}  // namespace

bool DerReader::IsAt(std::uint8_t tag, std::size_t end) const {
  // `end` may lie beyond the data, so being before it is not enough to index the byte.
  return pos_ < end && Remaining() > 0 && data_[pos_] == tag;
}

ByteView DerReader::Slice(std::size_t offset, std::size_t length) const {
  // Subtracting instead of adding keeps a huge offset or length from wrapping around.
  if (offset > data_.size() || length > data_.size() - offset) return {};
  return data_.subspan(offset, length);
}

ByteView DerReader::Take(std::size_t length) {
  const ByteView taken = Slice(pos_, length);
  // Moves on even when the slice is empty, so callers first check the length against Remaining().
  pos_ += length;
  return taken;
}

std::optional<std::size_t> DerReader::ReadLength() {
  if (Remaining() == 0) return std::nullopt;
  const std::uint8_t first = data_[pos_++];
  if (first < 0x80) return first;

  // The low seven bits count the length bytes that follow: 82 01 0A gives 0x010A, or 266.
  const std::size_t count = first & 0x7F;
  // A count of zero marks the indefinite form, which DER does not allow.
  if (count == 0 || count > MaxLengthBytes || count > Remaining()) return std::nullopt;
  std::size_t length = 0;
  for (const std::uint8_t byte : Take(count)) length = length << 8 | byte;
  if (length > MaxLength) return std::nullopt;
  return length;
}

std::optional<std::size_t> DerReader::ReadTagAndLength(std::uint8_t expectedTag) {
  if (!IsAt(expectedTag, data_.size())) return std::nullopt;
  ++pos_;
  const auto length = ReadLength();
  if (!length || *length > Remaining()) return std::nullopt;
  return length;
}

std::optional<std::size_t> DerReader::Enter(std::uint8_t expectedTag) {
  const auto length = ReadTagAndLength(expectedTag);
  if (!length) return std::nullopt;
  return pos_ + *length;
}

std::optional<ByteView> DerReader::ReadContent(std::uint8_t expectedTag) {
  const auto length = ReadTagAndLength(expectedTag);
  if (!length) return std::nullopt;
  return Take(*length);
}

std::optional<DerReader::Element> DerReader::ReadElement() {
  if (Remaining() == 0) return std::nullopt;
  const std::uint8_t tag = data_[pos_];
  // The tag is the one just seen, so only the length can make this fail.
  const auto content = ReadContent(tag);
  if (!content) return std::nullopt;
  return Element{tag, *content};
}

ByteView DerReader::SkipElement() {
  if (Remaining() == 0) throw FormatError("Unexpected end of DER");
  const std::size_t start = pos_;
  if (!ReadElement()) throw FormatError("Invalid DER length");
  return Slice(start, pos_ - start);
}

std::string DerReader::ReadOid() { return ReadArcs(MaxLength); }

std::string DerReader::ReadOidStart() { return ReadArcs(ArcsInOidStart); }

std::string DerReader::ReadArcs(std::size_t most) {
  const ByteView content = ReadContent(Tag::Oid).value_or(ByteView());
  if (content.empty()) throw FormatError("Invalid DER OID");

  // The first byte packs two arcs as 40 times the first plus the second: 0x55 is 85, which gives
  // 2.5.
  std::string oid = std::to_string(content[0] / 40) + '.' + std::to_string(content[0] % 40);
  std::uint64_t arc = 0;
  for (std::size_t i = 1, arcs = 2; i < content.size() && arcs < most; ++i) {
    // Base 128 with the high group first, and the top bit set on bytes that have a successor: 86
    // 48 gives 6 × 128 + 72 = 840.
    arc = arc << 7 | (content[i] & 0x7F);
    if (content[i] < 0x80 || i + 1 == content.size()) {
      oid += '.' + std::to_string(arc);
      arc = 0;
      ++arcs;
    }
  }
  return oid;
}

std::string DerReader::ReadAlgorithmOid() {
  const auto end = Enter(Tag::Sequence);
  if (!end) throw FormatError("Invalid AlgorithmIdentifier");
  std::string oid = ReadOid();
  pos_ = *end;
  return oid;
}

UtcTime DerReader::ReadAsn1Time() {
  if (Remaining() == 0) throw FormatError("Missing ASN.1 time");
  const auto element = ReadElement();
  if (!element) throw FormatError("Invalid ASN.1 time length");

  const std::string text = Text::DecodeAscii(element->content);
  // More than 14 characters with a Z at the end means that 14 characters stand before it, enough
  // for every group that MakeTime cuts out.
  if (element->tag == Tag::GeneralizedTime && text.size() > 14 && text.ends_with('Z')) {
    return MakeTime(ParseGroup(text.substr(0, 4)), text.substr(4));
  }
  if (element->tag == Tag::UtcTime && text.size() > 12 && text.ends_with('Z')) {
    const int year = ParseGroup(text.substr(0, 2));
    // 49 becomes 2049, and 50 becomes 1950.
    return MakeTime(year + (year < 50 ? 2000 : 1900), text.substr(2));
  }
  throw FormatError("Unsupported ASN.1 time: " + text);
}

std::optional<std::string> DerReader::ExtractCommonName(ByteView nameDer) {
  DerReader reader(nameDer);
  // Without a SEQUENCE the end is zero and the loop never runs.
  const std::size_t nameEnd = reader.Enter(Tag::Sequence).value_or(0);
  while (reader.Position() < nameEnd) {
    const auto setEnd = reader.Enter(Tag::Set);
    if (!setEnd) break;
    while (reader.Position() < *setEnd) {
      const auto attributeEnd = reader.Enter(Tag::Sequence);
      if (!attributeEnd) break;
      if (auto name = ReadCommonName(reader, *attributeEnd)) return name;
      reader.MoveTo(*attributeEnd);
    }
    // This end lies beyond the header of the SET, so the outer loop advances even if the inner one
    // broke off or an attribute ran past the SET.
    reader.MoveTo(*setEnd);
  }
  return std::nullopt;
}

}  // namespace Assets::Scripts::Networks::TlsTrust
