// Tokens of robot programs and the lexer that turns a program text into them.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "language/ErrorMonad.h"
#include "language/Scanner.h"

namespace VokriLexer {

using Scanner::SourcePos;
using Scanner::startPos;

// Token kinds, in declaration order.
struct TBREAK {};   // ";"
struct TDefine {};  // "="
struct TSeq {};     // "&>"
struct TBO {};      // "("
struct TBC {};      // ")"
struct TGo_forward {};
struct TTurn_right {};
struct TTake_item {};
struct TDrop_item {};
struct TDo_nothing {};
struct TWhile {};
struct TDoWhile {};
struct TIfThen {};
struct TIfThenElse {};
struct TAND {};  // ":&"
struct TOR {};   // ":|"
struct TNOT {};  // "Not"
struct TFront_free {};
struct TRight_free {};
struct TLeft_free {};
struct TIs_carrying {};
struct TField_has_item {};
struct TFacing_up {};
struct TFacing_right {};
struct TFacing_down {};
struct TFacing_left {};
struct TName {
  std::string_view name;  // points into the scanned text, as tokenText does
};

using TValue =
    std::variant<TBREAK, TDefine, TSeq, TBO, TBC, TGo_forward, TTurn_right, TTake_item, TDrop_item,
                 TDo_nothing, TWhile, TDoWhile, TIfThen, TIfThenElse, TAND, TOR, TNOT, TFront_free,
                 TRight_free, TLeft_free, TIs_carrying, TField_has_item, TFacing_up, TFacing_right,
                 TFacing_down, TFacing_left, TName>;

bool operator==(const TValue& a, const TValue& b);
std::string showTValue(const TValue& kind, int precedence = 0);

// One token ("T"). The text is a view into the scanned text, which must outlive the token.
struct Token {
  SourcePos tokenPos;
  std::string_view tokenText;
  TValue tokenKind;
};

inline Token T(SourcePos pos, std::string_view text, TValue kind) {
  return Token{pos, text, kind};
}

// The whole text, scanned into its tokens in text order, or the lexical-error message of the
// first character that no token rule accepts.
ErrorMonad::LexE<std::vector<Token>> lexer(std::string_view text);

// The tables and rule actions behind the token stream, in VokriLexer.cpp.
struct TokenRules;

// The same scan, one token at a time, for a parser that does not need the whole list at once.
using TokenStream = Scanner::TokenStream<Token, TokenRules>;

using Scanner::getColNo;
using Scanner::getLineNo;

}  // namespace VokriLexer

// next() is compiled once, in VokriLexer.cpp, the one file that knows TokenRules.
extern template class Scanner::TokenStream<VokriLexer::Token, VokriLexer::TokenRules>;
