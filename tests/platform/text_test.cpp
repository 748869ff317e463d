/*
 * Tries the text and log helpers on input at the edge of what they accept.
 */
#include "platform/text.h"

#include "platform/log.h"
#include "support/sandbox.h"

namespace Kyv::Testing {
namespace {

TEST(Text, DecodingUtf8ReplacesEachMalformedSequence) {
  // Bytes that can start no valid sequence are replaced one by one, so "c0af" gives two marks. A
  // valid start that breaks off gives one: "e1bb 41" becomes one mark, and the A is kept.
  const std::pair<const char*, const char*> cases[] = {
      {"41 e1bb87 f09f8eae", "Aệ🎮"},    {"80 41", "\uFFFDA"},
      {"c0af", "\uFFFD\uFFFD"},         {"e080af", "\uFFFD\uFFFD\uFFFD"},
      {"eda080", "\uFFFD\uFFFD\uFFFD"}, {"f4908080", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"e1bb 41", "\uFFFDA"},           {"41 f09f8e", "A\uFFFD"},
  };
  for (const auto& [hex, text] : cases) EXPECT_EQ(Text::DecodeUtf8(Hex(hex)), text) << hex;
}

TEST(Text, ParsesWholeDecimalIntegersOnly) {
  EXPECT_EQ(Text::ParseInt32(" \r\n+12\u00A0"), 12);
  EXPECT_EQ(Text::ParseInt32("-2147483648"), INT32_MIN);
  for (const char* text : {"", "+", "+-1", "1x", "1 2", "1.0", "0x1", "2147483648"}) {
    EXPECT_EQ(Text::ParseInt32(text), std::nullopt) << text;
  }
}

TEST(Text, DecodesBase64WithEveryPadding) {
  EXPECT_EQ(Str(Text::FromBase64("YQ==")), "a");
  EXPECT_EQ(Str(Text::FromBase64("YWI=")), "ab");
  EXPECT_EQ(Str(Text::FromBase64("YWJj")), "abc");
  // The last has a length divisible by four, so it is the spaces themselves that are refused.
  for (const char* text : {"YQ", "Y===", "YW*j", "    YWJj"}) {
    EXPECT_THROW(Text::FromBase64(text), FormatError) << text;
  }
}

TEST(Log, AnEntryStaysOnOneLine) {
  // An unescaped line break would let a message pass for an entry of its own.
  EXPECT_EQ(Log::Format(Log::Level::Warning, "tệp\ninfo: forged\x1b[2J"),
            "warning: tệp\\ninfo: forged\\x1b[2J");
}

}  // namespace
}  // namespace Kyv::Testing
