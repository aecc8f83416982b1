// The robot-program grammar (language/vokri.grammar) on the shared LR driver.
#include "language/VokriParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "VokriParseTables.h"
#include "VokriScanTables.h"
#include "language/LrDriver.h"

namespace VokriParser {

namespace {

using ErrorMonad::Failed;
using ErrorMonad::LexE;
using VokriLexer::Token;

// The grammar's terminal of each token, by the index of its kind in TValue and by the scanner
// rule that makes it; 0 for ";", which has none.
struct TerminalTables {
  std::array<std::int8_t, std::variant_size_v<VokriLexer::TValue>> byKind{};
  std::array<std::int8_t, VokriLexer::scanRuleCount> byRule{};
};

constexpr TerminalTables kTerminals = [] {
  namespace K = VokriLexer;
  using R = K::ScanRule;
  TerminalTables tables{};
  auto set = [&tables](auto kind, R rule, int terminal) {
    tables.byKind[Lr::kindIndex<VokriLexer::TValue, decltype(kind)>()] =
        static_cast<std::int8_t>(terminal);
    tables.byRule[static_cast<std::size_t>(rule)] = static_cast<std::int8_t>(terminal);
  };
  set(K::TDefine{}, R::TDefine, terminal::TDefine);
  set(K::TSeq{}, R::TSeq, terminal::TSeq);
  set(K::TBO{}, R::TBO, terminal::TBO);
  set(K::TBC{}, R::TBC, terminal::TBC);
  set(K::TGo_forward{}, R::TGo_forward, terminal::TGo_forward);
  set(K::TTurn_right{}, R::TTurn_right, terminal::TTurn_right);
  set(K::TTake_item{}, R::TTake_item, terminal::TTake_item);
  set(K::TDrop_item{}, R::TDrop_item, terminal::TDrop_item);
  set(K::TDo_nothing{}, R::TDo_nothing, terminal::TDo_nothing);
  set(K::TWhile{}, R::TWhile, terminal::TWhile);
  set(K::TIfThen{}, R::TIfThen, terminal::TIfThen);
  set(K::TIfThenElse{}, R::TIfThenElse, terminal::TIfThenElse);
  set(K::TDoWhile{}, R::TDoWhile, terminal::TDoWhile);
  set(K::TAND{}, R::TAND, terminal::TAND);
  set(K::TOR{}, R::TOR, terminal::TOR);
  set(K::TNOT{}, R::TNOT, terminal::TNOT);
  set(K::TFront_free{}, R::TFront_free, terminal::TFront_free);
  set(K::TRight_free{}, R::TRight_free, terminal::TRight_free);
  set(K::TLeft_free{}, R::TLeft_free, terminal::TLeft_free);
  set(K::TIs_carrying{}, R::TIs_carrying, terminal::TIs_carrying);
  set(K::TField_has_item{}, R::TField_has_item, terminal::TField_has_item);
  set(K::TFacing_up{}, R::TFacing_up, terminal::TFacing_up);
  set(K::TFacing_right{}, R::TFacing_right, terminal::TFacing_right);
  set(K::TFacing_down{}, R::TFacing_down, terminal::TFacing_down);
  set(K::TFacing_left{}, R::TFacing_left, terminal::TFacing_left);
  set(K::TName{}, R::TName, terminal::TName);
  return tables;
}();

constexpr Scanner::DfaTables kScanTables{VokriLexer::dfaBase, VokriLexer::dfaDefault,
                                         VokriLexer::dfaCheck, VokriLexer::dfaNext,
                                         VokriLexer::dfaAccept};

struct Grammar {
  using Token = VokriLexer::Token;
  // A shifted name keeps its text; other tokens stand for nothing. The definitions are
  // gathered in file order and reversed once, on accept.
  using Value = std::variant<std::monostate, std::string_view, ProgramPtr, SensorPtr, FunctionList>;
  using Result = FunctionList;

  static constexpr Lr::Tables tables{lrDefault,   lrActionBase,    lrGotoBase, lrTable,    lrCheck,
                                     lrTableSize, ruleNonterminal, ruleLength, endTerminal};

  static int terminalOf(const Token& token) { return kTerminals.byKind[token.tokenKind.index()]; }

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

// The same grammar over the scanner's matches, for the parse that pulls them straight from the
// scan: a match carries its rule, which gives the terminal without building a token kind.
struct LexemeGrammar : Grammar {
  using Token = Scanner::Lexeme;

  static int terminalOf(const Token& lexeme) {
    return kTerminals.byRule[static_cast<std::size_t>(lexeme.rule)];
  }

  static Value shift(const Token& lexeme) {
    if (lexeme.rule == static_cast<int>(VokriLexer::ScanRule::TName)) return lexeme.text;
    return std::monostate{};
  }

  static Failed parseError(const Token* first) {
    if (first == nullptr) return vokriParseError(nullptr);
    return Lr::refusedTokenError(first->pos.lineNo, first->text);
  }
};

// The matches of a whole text, one at a time, and the lexical error that ended them, if any.
class LexemeSource {
 public:
  explicit LexemeSource(std::string_view text) : cursor_(Scanner::startInput(text)) {}
  bool next(Scanner::Lexeme& out) { return Scanner::nextLexeme(kScanTables, cursor_, error_, out); }
  const std::optional<std::string>& error() const { return error_; }

 private:
  Scanner::TextCursor cursor_;
  std::optional<std::string> error_;
};

}  // namespace

Failed vokriParseError(const Token* firstRemaining) {
  if (firstRemaining == nullptr) return Failed{"Parse error on end of file"};
  return Lr::refusedTokenError(firstRemaining->tokenPos.lineNo, firstRemaining->tokenText);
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
// matches from the scanner as it goes, and when it stops early the rest of the text is still
// scanned, because a lexical error anywhere wins over the syntax error.
LexE<FunctionList> vokriParser(std::string_view text) {
  LexemeSource source(text);
  LexE<FunctionList> result = Lr::parse<LexemeGrammar>(source);
  if (!ErrorMonad::isOk(result)) {
    Scanner::Lexeme rest{};
    while (source.next(rest)) {
    }
  }
  if (source.error()) return Failed{*source.error()};
  return result;
}

}  // namespace VokriParser
