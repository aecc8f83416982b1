// The robot-program grammar (language/vokri.grammar) on the shared LR driver.
#include "language/VokriParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "VokriParseTables.h"
#include "language/LrDriver.h"

namespace VokriParser {

namespace {

using ErrorMonad::Failed;
using ErrorMonad::LexE;
using VokriLexer::Token;

template <class Kind, std::size_t I = 0>
constexpr std::size_t kindIndex() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, VokriLexer::TValue>, Kind>) {
    return I;
  } else {
    return kindIndex<Kind, I + 1>();
  }
}

// Terminal number by the index of the token kind in TValue; 0 for ";", which has none.
constexpr auto kTerminalByKind = [] {
  namespace K = VokriLexer;
  std::array<std::int8_t, std::variant_size_v<K::TValue>> table{};
  auto set = [&table](std::size_t kind, int terminal) {
    table[kind] = static_cast<std::int8_t>(terminal);
  };
  set(kindIndex<K::TDefine>(), terminal::TDefine);
  set(kindIndex<K::TSeq>(), terminal::TSeq);
  set(kindIndex<K::TBO>(), terminal::TBO);
  set(kindIndex<K::TBC>(), terminal::TBC);
  set(kindIndex<K::TGo_forward>(), terminal::TGo_forward);
  set(kindIndex<K::TTurn_right>(), terminal::TTurn_right);
  set(kindIndex<K::TTake_item>(), terminal::TTake_item);
  set(kindIndex<K::TDrop_item>(), terminal::TDrop_item);
  set(kindIndex<K::TDo_nothing>(), terminal::TDo_nothing);
  set(kindIndex<K::TWhile>(), terminal::TWhile);
  set(kindIndex<K::TIfThen>(), terminal::TIfThen);
  set(kindIndex<K::TIfThenElse>(), terminal::TIfThenElse);
  set(kindIndex<K::TDoWhile>(), terminal::TDoWhile);
  set(kindIndex<K::TAND>(), terminal::TAND);
  set(kindIndex<K::TOR>(), terminal::TOR);
  set(kindIndex<K::TNOT>(), terminal::TNOT);
  set(kindIndex<K::TFront_free>(), terminal::TFront_free);
  set(kindIndex<K::TRight_free>(), terminal::TRight_free);
  set(kindIndex<K::TLeft_free>(), terminal::TLeft_free);
  set(kindIndex<K::TIs_carrying>(), terminal::TIs_carrying);
  set(kindIndex<K::TField_has_item>(), terminal::TField_has_item);
  set(kindIndex<K::TFacing_up>(), terminal::TFacing_up);
  set(kindIndex<K::TFacing_right>(), terminal::TFacing_right);
  set(kindIndex<K::TFacing_down>(), terminal::TFacing_down);
  set(kindIndex<K::TFacing_left>(), terminal::TFacing_left);
  set(kindIndex<K::TName>(), terminal::TName);
  return table;
}();

struct Grammar {
  using Token = VokriLexer::Token;
  // A shifted name keeps its text; other tokens stand for nothing. The definitions are
  // gathered in file order and reversed once, on accept.
  using Value = std::variant<std::monostate, std::string_view, ProgramPtr, SensorPtr, FunctionList>;
  using Result = FunctionList;

  static constexpr Lr::Tables tables{lrDefault,   lrActionBase,    lrGotoBase, lrTable,    lrCheck,
                                     lrTableSize, ruleNonterminal, ruleLength, endTerminal};

  static int terminalOf(const Token& token) { return kTerminalByKind[token.tokenKind.index()]; }

  static Value shift(const Token& token) {
    if (const auto* name = std::get_if<VokriLexer::TName>(&token.tokenKind)) return name->name;
    return std::monostate{};
  }

  // Puts the rule's value into s[0], the slot of its leftmost symbol; a rule whose value is
  // that symbol's value leaves it where it is.
  static void reduce(int rule, Value* s) {
    auto name = [s](int i) { return std::string(std::get<std::string_view>(s[i])); };
    auto prog = [s](int i) { return std::get<ProgramPtr>(std::move(s[i])); };
    auto cond = [s](int i) { return std::get<SensorPtr>(std::move(s[i])); };
    switch (rule) {
      case 1: {  // definitions -> TName "=" block
        FunctionList list;
        list.push_back(mk::Def(name(0), prog(2)));
        s[0] = std::move(list);
        break;
      }
      case 2:  // definitions -> definitions TName "=" block
        std::get<FunctionList>(s[0]).push_back(mk::Def(name(1), prog(3)));
        break;
      case 3:
        break;  // block -> statement
      case 4:
        s[0] = prog(1);
        break;  // block -> "(" block ")"
      case 5:
        s[0] = mk::Seq(prog(0), prog(2));
        break;  // block -> block "&>" block
      case 6:
        s[0] = mk::Forward();
        break;  // statement -> "go_forward"
      case 7:
        s[0] = mk::Turn();
        break;  // statement -> "turn_right"
      case 8:
        s[0] = mk::Take();
        break;  // statement -> "take_item"
      case 9:
        s[0] = mk::Drop();
        break;  // statement -> "drop_item"
      case 10:
        s[0] = mk::Idle();
        break;  // statement -> "do_nothing"
      case 11:  // statement -> "While" condition statement
        s[0] = mk::While(cond(1), prog(2));
        break;
      case 12:  // statement -> "While" condition "(" block ")"
        s[0] = mk::While(cond(1), prog(3));
        break;
      case 13: {  // statement -> "DoWhile" statement condition
        ProgramPtr body = prog(1);
        s[0] = mk::Seq(body, mk::While(cond(2), body));
        break;
      }
      case 14: {  // statement -> "DoWhile" "(" block ")" condition
        ProgramPtr body = prog(2);
        s[0] = mk::Seq(body, mk::While(cond(4), body));
        break;
      }
      case 15:  // statement -> "IfThen" condition statement
        s[0] = mk::IfThen(cond(1), prog(2));
        break;
      case 16:  // statement -> "IfThen" condition "(" block ")"
        s[0] = mk::IfThen(cond(1), prog(3));
        break;
      case 17:  // statement -> "IfThenElse" condition statement statement
        s[0] = mk::IfThenElse(cond(1), prog(2), prog(3));
        break;
      case 18:  // statement -> "IfThenElse" condition statement "(" block ")"
        s[0] = mk::IfThenElse(cond(1), prog(2), prog(4));
        break;
      case 19:  // statement -> "IfThenElse" condition "(" block ")" statement
        s[0] = mk::IfThenElse(cond(1), prog(3), prog(5));
        break;
      case 20:  // statement -> "IfThenElse" condition "(" block ")" "(" block ")"
        s[0] = mk::IfThenElse(cond(1), prog(3), prog(6));
        break;
      case 21:
        s[0] = mk::Call(name(0));
        break;  // statement -> TName
      case 22:
        break;  // condition -> sensorWord
      case 23:
        s[0] = mk::Not(cond(1));
        break;  // condition -> "Not" sensorWord
      case 24:
        s[0] = mk::Not(cond(2));
        break;  // condition -> "Not" "(" expression ")"
      case 25:
        s[0] = cond(1);
        break;  // condition -> "(" expression ")"
      case 26:
        s[0] = mk::And(cond(0), cond(2));
        break;  // expression -> expression ":&" expression
      case 27:
        s[0] = mk::Or(cond(0), cond(2));
        break;  // expression -> expression ":|" expression
      case 28:
        s[0] = mk::Not(cond(1));
        break;  // expression -> "Not" condition
      case 29:
        break;  // expression -> sensorWord
      case 30:
        s[0] = mk::Front_free();
        break;  // sensorWord -> "front_free"
      case 31:
        s[0] = mk::Right_free();
        break;  // sensorWord -> "right_free"
      case 32:
        s[0] = mk::Left_free();
        break;  // sensorWord -> "left_free"
      case 33:
        s[0] = mk::Is_carrying();
        break;  // sensorWord -> "is_carrying"
      case 34:
        s[0] = mk::Field_has_item();
        break;  // sensorWord -> "field_has_item"
      case 35:
        s[0] = mk::Facing_up();
        break;  // sensorWord -> "facing_up"
      case 36:
        s[0] = mk::Facing_right();
        break;  // sensorWord -> "facing_right"
      case 37:
        s[0] = mk::Facing_down();
        break;  // sensorWord -> "facing_down"
      case 38:
        s[0] = mk::Facing_left();
        break;  // sensorWord -> "facing_left"
    }
  }

  static Result accept(Value&& start) {
    FunctionList list = std::get<FunctionList>(std::move(start));
    std::reverse(list.begin(), list.end());  // the file's last definition first
    return list;
  }

  static Failed parseError(const Token* first) { return vokriParseError(first); }
};

}  // namespace

Failed vokriParseError(const Token* firstRemaining) {
  if (firstRemaining == nullptr) return Failed{"Parse error on end of file"};
  std::string message =
      "Line " + std::to_string(firstRemaining->tokenPos.lineNo) + ": Parse error on string \"";
  message += firstRemaining->tokenText;
  message += '"';
  return Failed{std::move(message)};
}

Failed vokriParseError(const std::vector<Token>& remaining) {
  return vokriParseError(remaining.empty() ? nullptr : &remaining.front());
}

std::optional<int> terminalOf(const Token& token) {
  const int terminal = Grammar::terminalOf(token);
  if (terminal == 0) return std::nullopt;
  return terminal;
}

LexE<FunctionList> parseTokens(const std::vector<Token>& tokens) {
  Lr::VectorSource<Token> source(tokens);
  return Lr::parse<Grammar>(source);
}

// Equivalent to bindE(lexer(text), parseTokens) without keeping the token list: the parse pulls
// tokens from the lexer as it goes, and when it stops early the rest of the text is still
// scanned, because a lexical error anywhere wins over the syntax error.
LexE<FunctionList> vokriParser(std::string_view text) {
  VokriLexer::TokenStream stream(text);
  Lr::StreamSource<VokriLexer::TokenStream, Token> source(stream);
  LexE<FunctionList> result = Lr::parse<Grammar>(source);
  if (!ErrorMonad::isOk(result)) {
    Token rest;
    while (source.next(rest)) {
    }
  }
  if (stream.error()) return Failed{*stream.error()};
  return result;
}

}  // namespace VokriParser
