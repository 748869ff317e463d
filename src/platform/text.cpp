#include "platform/text.h"

#include <openssl/evp.h>

#include <algorithm>
#include <charconv>

#include "platform/errors.h"

namespace Kyv::Text {
namespace {

constexpr std::string_view ByteOrderMark = "\uFEFF";
constexpr std::string_view ReplacementCharacter = "\uFFFD";
constexpr std::string_view WhiteSpace[] = {
    " ",      "\t",     "\n",     "\v",     "\f",     "\r",     "\u0085", "\u00A0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
    "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

struct Sequence {
  std::size_t length;
  bool wellFormed;
};

// The character at the front of `bytes`, or as much of one as is there.
Sequence FirstSequence(ByteView bytes) {
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) return {1, true};
  if (lead < 0xC2 || lead > 0xF4) return {1, false};

  std::size_t length = 2;
  if (lead >= 0xE0) ++length;
  if (lead >= 0xF0) ++length;

  // A narrower second byte rules out overlong forms, surrogates and values past U+10FFFF.
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF4) high = 0x8F;

  for (std::size_t i = 1; i < length; ++i, low = 0x80, high = 0xBF) {
    if (i == bytes.size() || bytes[i] < low || bytes[i] > high) return {i, false};
  }
  return {length, true};
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsUnreserved(char c) {
  return Lower(c) != Upper(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
         c == '~';
}

}  // namespace

std::string DecodeUtf8(ByteView bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto [length, wellFormed] = FirstSequence(bytes);
    text += wellFormed ? AsChars(bytes.first(length)) : ReplacementCharacter;
    bytes = bytes.subspan(length);
  }
  return text;
}

std::string DecodeDocument(ByteView bytes) {
  const bool marked = AsChars(bytes).starts_with(ByteOrderMark);
  return DecodeUtf8(bytes.subspan(marked ? ByteOrderMark.size() : 0));
}

std::string DecodeAscii(ByteView bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) text += byte < 0x80 ? static_cast<char>(byte) : '?';
  return text;
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

std::string_view Trim(std::string_view text) {
  std::size_t before = 0;
  while (text.size() != before) {
    before = text.size();
    for (const std::string_view space : WhiteSpace) {
      if (text.starts_with(space)) text.remove_prefix(space.size());
      if (text.ends_with(space)) text.remove_suffix(space.size());
    }
  }
  return text;
}

std::string_view TrimStart(std::string_view text, std::string_view characters) {
  return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::string_view TrimEnd(std::string_view text, std::string_view characters) {
  const std::size_t last = text.find_last_not_of(characters);
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string ToLower(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), Lower);
  return result;
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  std::ranges::transform(result, result.begin(), Upper);
  return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, Lower, Lower);
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> pieces;
  while (true) {
    const std::size_t cut = text.find_first_of(separators);
    pieces.push_back(text.substr(0, cut));
    if (cut == std::string_view::npos) return pieces;
    text.remove_prefix(cut + 1);
  }
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string text;
  for (const std::string& piece : pieces) {
    if (&piece != &pieces.front()) text += separator;
    text += piece;
  }
  return text;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  text = Trim(text);
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);

  std::int32_t value = 0;
  const char* const last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

std::string ToHex(ByteView bytes) {
  constexpr std::string_view Digits = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (const std::uint8_t byte : bytes) {
    hex += Digits[byte >> 4];
    hex += Digits[byte & 0xF];
  }
  return hex;
}

Bytes FromBase64(std::string_view text) {
  const std::size_t padding = text.size() - TrimEnd(text, "=").size();
  Bytes bytes(text.size() / 4 * 3);
  if (text.size() % 4 != 0 || padding > 2 ||
      EVP_DecodeBlock(bytes.data(), AsBytes(text).data(), static_cast<int>(text.size())) !=
          static_cast<int>(bytes.size())) {
    throw FormatError("Invalid Base64 text.");
  }
  bytes.resize(bytes.size() - padding);
  return bytes;
}

std::string EscapeUriData(std::string_view text, std::string_view keep) {
  std::string escaped;
  for (const char c : text) {
    if (IsUnreserved(c) || keep.find(c) != std::string_view::npos) {
      escaped += c;
    } else {
      escaped += '%' + ToUpper(ToHex(AsBytes({&c, 1})));
    }
  }
  return escaped;
}

}  // namespace Kyv::Text
