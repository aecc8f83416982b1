// Feeds arbitrary bytes to mapParser and checks that the streaming parse agrees with parsing the
// finished token list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "mapfile/MapParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto streamed = MapParser::mapParser(text);
  const auto listed = ErrorMonad::bindE(
      MapLexer::lexer(text),
      [](std::vector<MapLexer::MToken> tokens) { return MapParser::parseTokens(tokens); });
  if (ErrorMonad::isOk(streamed) != ErrorMonad::isOk(listed)) std::abort();
  if (ErrorMonad::isOk(streamed)
          ? ErrorMonad::okValue(streamed) != ErrorMonad::okValue(listed)
          : ErrorMonad::failedMessage(streamed) != ErrorMonad::failedMessage(listed))
    std::abort();
  return 0;
}
