/*
 * Lays out a table of texts under a measure that counts every character as width one, so the
 * widths are character counts.
 */
#include "desktop/text_layout.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace Kyv::Testing {
namespace {

using namespace std::string_literals;

int CountCharacters(std::string_view text) {
  // UTF-8 continuation bytes look like 10xxxxxx, so skipping them counts code points.
  return static_cast<int>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST(TextLayout, BreaksAtSpacesAndElseBetweenCharacters) {
  const struct {
    std::string text;
    int width;
    bool wrap;
    std::vector<std::string> lines;
  } cases[] = {
      {"cập nhật ngay", 8, true, {"cập nhật", "ngay"}},
      {"a ệệệệệệ", 4, true, {"a", "ệệệệ", "ệệ"}},
      {"a\n\nb", 4, true, {"a", "", "b"}},
      {"ab", 0, true, {"a", "b"}},
      {std::string(1'000'000, 'x'), 2, true, {"xx", "xx", "xx"}},
      {"a\xFF\0b"s, 9, true, {"a\uFFFD b"}},
      {"one two\nthree", 5, false, {"one t", "three"}},
  };
  for (const auto& c : cases) {
    // The limit of three lines ends the million-character text after six characters.
    EXPECT_EQ(Desktop::LayOutText(c.text, c.width, 3, c.wrap, CountCharacters), c.lines);
  }
}

}  // namespace
}  // namespace Kyv::Testing
