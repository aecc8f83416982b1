// The grammar of robot programs and its entry vokriParser.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "language/ErrorMonad.h"
#include "language/Syntax.h"
#include "language/VokriLexer.h"

namespace VokriParser {

// The whole text of one program file: its definitions (the file's last definition first), or the
// lexical or syntax error message. A lexical error anywhere wins over a syntax error.
ErrorMonad::LexE<FunctionList> vokriParser(std::string_view text);

// The LR parse of a finished token list.
ErrorMonad::LexE<FunctionList> parseTokens(const std::vector<VokriLexer::Token>& tokens);

// The grammar's terminal number of a token (1 to 27), or nothing for ";".
std::optional<int> terminalOf(const VokriLexer::Token& token);

// The failure for the remaining tokens at a syntax error; only the first one is looked at, and an
// empty list means that the text ended where a token was needed.
ErrorMonad::Failed vokriParseError(const std::vector<VokriLexer::Token>& remaining);
ErrorMonad::Failed vokriParseError(const VokriLexer::Token* firstRemaining);

}  // namespace VokriParser
