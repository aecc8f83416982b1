// The out-of-line parts of the scanning engine; the engine itself is inline in Scanner.h so
// that each lexer's constant tables reach its inner loop.
#include "language/Scanner.h"

namespace Scanner {

std::string showSourcePos(const SourcePos& pos, int precedence) {
  std::string text = "SourcePos " + std::to_string(pos.offset) + " " + std::to_string(pos.lineNo) +
                     " " + std::to_string(pos.colNo);
  return precedence > 10 ? "(" + text + ")" : text;
}

std::optional<NextChar> nextChar(const ScanInput& input) {
  if (input.restText.empty()) return std::nullopt;
  return NextChar{static_cast<unsigned char>(input.restText.front()), advance(input, 1)};
}

std::string lexicalErrorMessage(const SourcePos& pos) {
  return "lexical error in line " + std::to_string(pos.lineNo) + ", column " +
         std::to_string(pos.colNo);
}

}  // namespace Scanner
