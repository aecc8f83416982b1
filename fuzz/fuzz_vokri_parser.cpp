// Feeds arbitrary bytes to vokriParser and checks that the streaming parse agrees with parsing
// the finished token list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "language/VokriParser.h"

namespace {

std::string render(const ErrorMonad::LexE<VokriParser::FunctionList>& result) {
  if (ErrorMonad::isOk(result)) return VokriParser::showFunctions(ErrorMonad::okValue(result));
  return "Failed: " + ErrorMonad::failedMessage(result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string streamed = render(VokriParser::vokriParser(text));
  const std::string listed =
      render(ErrorMonad::bindE(VokriLexer::lexer(text), [](std::vector<VokriLexer::Token> tokens) {
        return VokriParser::parseTokens(tokens);
      }));
  if (streamed != listed) std::abort();
  return 0;
}
