#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Kyv::Desktop {

/// The width of one line of well-formed UTF-8.
using MeasureText = std::function<int(std::string_view)>;

/// The first `maxLines` lines of any bytes, as well-formed UTF-8 without control characters. A line
/// ends at a line feed, or at the last space that keeps it within `width`; a word that is too long
/// for a line is broken between two characters. Without `wrap`, what would be a further line of the
/// same paragraph is dropped.
std::vector<std::string> LayOutText(std::string_view text, int width, std::size_t maxLines,
                                    bool wrap, const MeasureText& measure);

}  // namespace Kyv::Desktop
