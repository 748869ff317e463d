#include "desktop/text_layout.h"

#include <algorithm>

#include "platform/text.h"

namespace Kyv::Desktop {
namespace {

// More than any line shows, so the cost of a line does not grow with the text behind it.
constexpr std::size_t MaxLineCharacters = 1024;

bool ContinuesCharacter(char byte) { return (byte & 0xC0) == 0x80; }

// The length of the longest prefix that fits; at least one character.
std::size_t FittingLength(std::string_view text, int width, const MeasureText& measure) {
  std::vector<std::size_t> ends;
  for (std::size_t end = 1; end <= text.size() && ends.size() < MaxLineCharacters; ++end) {
    if (end == text.size() || !ContinuesCharacter(text[end])) ends.push_back(end);
  }
  if (ends.empty()) return 0;

  const auto fits = [&](std::size_t end) { return measure(text.substr(0, end)) <= width; };
  if (fits(ends.back())) return ends.back();
  return *std::prev(std::partition_point(ends.begin() + 1, ends.end(), fits));
}

std::size_t BreakAtSpace(std::string_view text, std::size_t fitting) {
  if (fitting == text.size()) return fitting;
  const std::size_t space = text.rfind(' ', fitting);
  return space == std::string_view::npos || space == 0 ? fitting : space;
}

}  // namespace

std::vector<std::string> LayOutText(std::string_view text, int width, std::size_t maxLines,
                                    bool wrap, const MeasureText& measure) {
  std::string clean = Text::DecodeUtf8(AsBytes(text));
  std::ranges::replace_if(
      clean, [](char c) { return c != '\n' && Text::IsControl(c); }, ' ');

  std::vector<std::string> lines;
  for (std::string_view rest : Text::Split(clean, "\n")) {
    do {
      if (lines.size() == maxLines) return lines;
      const std::size_t fitting = FittingLength(rest, width, measure);
      const std::size_t length = wrap ? BreakAtSpace(rest, fitting) : fitting;
      lines.emplace_back(Text::TrimEnd(rest.substr(0, length), " "));
      rest = Text::TrimStart(rest.substr(length), " ");
    } while (wrap && !rest.empty());
  }
  return lines;
}

}  // namespace Kyv::Desktop
