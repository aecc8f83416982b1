// The robot-program lexer: the shared scanning engine run over the tables generated from
// vokri.tokens, and the rule actions that turn each matched rule into its token kind.
#include "language/VokriLexer.h"

#include <array>

#include "VokriScanTables.h"

namespace VokriLexer {
namespace {

static_assert(scanAcceptNone == Scanner::acceptNone && scanAcceptSkip == Scanner::acceptSkip,
              "the generator and the engine must code dfaAccept alike");

// The rule actions. Every rule the tables can name has a case, so -Wswitch catches a rule added
// to vokri.tokens without one.
constexpr TValue kindOf(ScanRule rule, std::string_view text) {
  switch (rule) {
    case ScanRule::TBREAK:
      return TBREAK{};
    case ScanRule::TDefine:
      return TDefine{};
    case ScanRule::TSeq:
      return TSeq{};
    case ScanRule::TBO:
      return TBO{};
    case ScanRule::TBC:
      return TBC{};
    case ScanRule::TGo_forward:
      return TGo_forward{};
    case ScanRule::TTurn_right:
      return TTurn_right{};
    case ScanRule::TTake_item:
      return TTake_item{};
    case ScanRule::TDrop_item:
      return TDrop_item{};
    case ScanRule::TDo_nothing:
      return TDo_nothing{};
    case ScanRule::TWhile:
      return TWhile{};
    case ScanRule::TDoWhile:
      return TDoWhile{};
    case ScanRule::TIfThen:
      return TIfThen{};
    case ScanRule::TIfThenElse:
      return TIfThenElse{};
    case ScanRule::TAND:
      return TAND{};
    case ScanRule::TOR:
      return TOR{};
    case ScanRule::TNOT:
      return TNOT{};
    case ScanRule::TFront_free:
      return TFront_free{};
    case ScanRule::TRight_free:
      return TRight_free{};
    case ScanRule::TLeft_free:
      return TLeft_free{};
    case ScanRule::TIs_carrying:
      return TIs_carrying{};
    case ScanRule::TField_has_item:
      return TField_has_item{};
    case ScanRule::TFacing_up:
      return TFacing_up{};
    case ScanRule::TFacing_right:
      return TFacing_right{};
    case ScanRule::TFacing_down:
      return TFacing_down{};
    case ScanRule::TFacing_left:
      return TFacing_left{};
    case ScanRule::TName:
      return TName{text};
  }
  __builtin_unreachable();  // the tables name no other rule
}

// The kinds' names, in the order of TValue.
constexpr std::array<const char*, std::variant_size_v<TValue>> kindNames{
    "TBREAK",       "TDefine",         "TSeq",        "TBO",
    "TBC",          "TGo_forward",     "TTurn_right", "TTake_item",
    "TDrop_item",   "TDo_nothing",     "TWhile",      "TDoWhile",
    "TIfThen",      "TIfThenElse",     "TAND",        "TOR",
    "TNOT",         "TFront_free",     "TRight_free", "TLeft_free",
    "TIs_carrying", "TField_has_item", "TFacing_up",  "TFacing_right",
    "TFacing_down", "TFacing_left",    "TName"};

}  // namespace

bool operator==(const TValue& a, const TValue& b) {
  if (a.index() != b.index()) return false;
  const auto* name = std::get_if<TName>(&a);
  return name == nullptr || name->name == std::get<TName>(b).name;
}

std::string showTValue(const TValue& kind, int precedence) {
  const auto* name = std::get_if<TName>(&kind);
  if (name == nullptr) return kindNames[kind.index()];
  std::string text = "TName \"";
  for (char c : name->name) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  text += '"';
  return precedence > 10 ? "(" + text + ")" : text;
}

// What the shared token stream takes from this lexer; see Scanner::TokenStream.
struct TokenRules {
  static constexpr Scanner::DfaTables tables{dfaBase, dfaDefault, dfaCheck, dfaNext, dfaAccept};
  // The kind of each rule as a table, so that the scan loop takes the kind of a token that
  // carries nothing of its text by one lookup instead of a jump through the switch.
  static constexpr auto ruleKinds = Scanner::kindsOfRules<TValue, scanRuleCount>(
      [](int rule) { return kindOf(static_cast<ScanRule>(rule), {}); });
  static constexpr int textRule = static_cast<int>(ScanRule::TName);
  static constexpr TValue kindOfText(std::string_view text) {
    return kindOf(ScanRule::TName, text);
  }
};

ErrorMonad::LexE<std::vector<Token>> lexer(std::string_view text) {
  return Scanner::scanAll<TokenStream>(text);
}

}  // namespace VokriLexer

// The token stream of this lexer, compiled here once; its header declares it extern.
template class Scanner::TokenStream<VokriLexer::Token, VokriLexer::TokenRules>;
