#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

/// Text is UTF-8 throughout. Nothing here depends on the user's locale.
namespace Kyv::Text {

/// Well-formed UTF-8, with U+FFFD in place of each malformed sequence.
std::string DecodeUtf8(ByteView bytes);
/// Like `DecodeUtf8`, less one leading byte-order mark.
std::string DecodeDocument(ByteView bytes);
/// Bytes outside ASCII become '?'.
std::string DecodeAscii(ByteView bytes);

/// Whether `c` is an ASCII control character.
bool IsControl(char c);

/// Without Unicode white space at either end.
std::string_view Trim(std::string_view text);
/// Without any of `characters` at the front.
std::string_view TrimStart(std::string_view text, std::string_view characters);
/// Without any of `characters` at the back.
std::string_view TrimEnd(std::string_view text, std::string_view characters);

/// Letter case means that of the ASCII letters.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

/// Cuts at each of `separators`, keeping empty pieces.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);

/// A decimal number with an optional sign, white space allowed around it.
std::optional<std::int32_t> ParseInt32(std::string_view text);

/// Two lower-case digits a byte.
std::string ToHex(ByteView bytes);
/// Standard Base64 with padding; throws `FormatError`.
Bytes FromBase64(std::string_view text);
/// Percent-encodes all but RFC 3986's unreserved characters and those in `keep`.
std::string EscapeUriData(std::string_view text, std::string_view keep = {});

}  // namespace Kyv::Text
