// Tokens of map files and the lexer that turns a map text into them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "language/ErrorMonad.h"
#include "language/Scanner.h"

namespace MapLexer {

using Scanner::SourcePos;
using Scanner::startPos;

// Token kinds, in declaration order.
struct TBREAK {};  // ";"
struct TComma {};  // ","
struct TBO {};     // "("
struct TBC {};     // ")"
struct TRobot {};  // "R"
struct TItem {};   // "I"
struct TInt {
  std::int32_t value;  // the digits' value modulo 2^32, read as two's complement
};

using TValue = std::variant<TBREAK, TComma, TBO, TBC, TRobot, TItem, TInt>;

bool operator==(const TValue& a, const TValue& b);
std::string showTValue(const TValue& kind, int precedence = 0);

// One token ("T"). The text is a view into the scanned text, which must outlive the token.
struct MToken {
  SourcePos tokenPos;
  std::string_view tokenText;
  TValue tokenKind;
};

inline MToken T(SourcePos pos, std::string_view text, TValue kind) {
  return MToken{pos, text, kind};
}

// The whole text, scanned into its tokens in text order, or the lexical-error message of the
// first character that no token rule accepts.
ErrorMonad::LexE<std::vector<MToken>> lexer(std::string_view text);

// The tables and rule actions behind the token stream, in MapLexer.cpp.
struct TokenRules;

// The same scan, one token at a time.
using TokenStream = Scanner::TokenStream<MToken, TokenRules>;

using Scanner::getColNo;
using Scanner::getLineNo;

}  // namespace MapLexer

// next() is compiled once, in MapLexer.cpp, the one file that knows TokenRules.
extern template class Scanner::TokenStream<MapLexer::MToken, MapLexer::TokenRules>;
