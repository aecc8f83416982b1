// Long lines in the log: the log control lays out every line whole, so one line of millions of
// characters (a learner's giant name quoted in an error) would freeze the window for seconds and
// take gigabytes. The window shows such a line cut; the core's messages stay whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Vokri {

// The longest line the log shows in full, in characters (bytes, as the core counts them); far
// above anything a learner writes by hand.
inline constexpr std::size_t kLogLineBound = 1000;

// `message` with every line longer than kLogLineBound cut to its first kLogLineBound characters
// (fewer where that would cut a UTF-8 character in half) and followed by
// " ... [N characters left out]" (" ... [1 character left out]"). Line feeds are kept, so the log
// keeps its number of lines.
std::string shortenLongLines(std::string_view message);

}  // namespace Vokri
