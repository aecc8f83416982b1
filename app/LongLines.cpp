#include "app/LongLines.h"

namespace Vokri {
namespace {

bool isContinuationByte(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The place at or at most three bytes before `at` where `line` can be cut without splitting the
// UTF-8 sequence that stands across `at`. Bytes that are not UTF-8 are cut at `at` itself.
std::size_t characterBoundary(std::string_view line, std::size_t at) {
  if (!isContinuationByte(static_cast<unsigned char>(line[at]))) return at;
  for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
    const auto b = static_cast<unsigned char>(line[at - back]);
    if (isContinuationByte(b)) continue;
    const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? at - back : at;
  }
  return at;
}

void appendLine(std::string& out, std::string_view line) {
  if (line.size() <= kLogLineBound) {
    out.append(line);
    return;
  }
  const std::size_t cut = characterBoundary(line, kLogLineBound);
  out.append(line.substr(0, cut));
  out.append(" ... [");
  const std::size_t leftOut = line.size() - cut;
  out.append(std::to_string(leftOut));
  out.append(leftOut == 1 ? " character left out]" : " characters left out]");
}

}  // namespace

std::string shortenLongLines(std::string_view message) {
  // Nearly every message is one short line.
  if (message.size() <= kLogLineBound) return std::string(message);
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = message.find('\n', start);
    if (end == std::string_view::npos) {
      appendLine(out, message.substr(start));
      return out;
    }
    appendLine(out, message.substr(start, end - start));
    out.push_back('\n');
    start = end + 1;
  }
}

}  // namespace Vokri
