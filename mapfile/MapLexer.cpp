// The map-file lexer: the shared scanning engine run over the tables generated from map.tokens,
// and the rule actions that turn each matched rule into its token kind.
#include "mapfile/MapLexer.h"

#include <array>

#include "MapScanTables.h"

namespace MapLexer {
namespace {

static_assert(scanAcceptNone == Scanner::acceptNone && scanAcceptSkip == Scanner::acceptSkip,
              "the generator and the engine must code dfaAccept alike");

// A digit run of any length, modulo 2^32 and read as two's complement. Unsigned arithmetic
// wraps without overflow, so the low 32 bits come out right however long the run is.
constexpr std::int32_t numberValue(std::string_view digits) {
  std::uint32_t value = 0;
  for (char d : digits)
    value = value * 10u + static_cast<std::uint32_t>(d - '0');
  return static_cast<std::int32_t>(value);
}

// The rule actions; -Wswitch catches a rule added to map.tokens without one.
constexpr TValue kindOf(ScanRule rule, std::string_view text) {
  switch (rule) {
    case ScanRule::TBREAK:
      return TBREAK{};
    case ScanRule::TComma:
      return TComma{};
    case ScanRule::TRobot:
      return TRobot{};
    case ScanRule::TItem:
      return TItem{};
    case ScanRule::TInt:
      return TInt{numberValue(text)};
    case ScanRule::TBO:
      return TBO{};
    case ScanRule::TBC:
      return TBC{};
  }
  __builtin_unreachable();  // the tables name no other rule
}

// The kinds' names, in the order of TValue.
constexpr std::array<const char*, std::variant_size_v<TValue>> kindNames{
    "TBREAK", "TComma", "TBO", "TBC", "TRobot", "TItem", "TInt"};

}  // namespace

bool operator==(const TValue& a, const TValue& b) {
  if (a.index() != b.index()) return false;
  const auto* number = std::get_if<TInt>(&a);
  return number == nullptr || number->value == std::get<TInt>(b).value;
}

std::string showTValue(const TValue& kind, int precedence) {
  const auto* number = std::get_if<TInt>(&kind);
  if (number == nullptr) return kindNames[kind.index()];
  std::string value = std::to_string(number->value);
  std::string text = "TInt " + (number->value < 0 ? "(" + value + ")" : value);
  return precedence > 10 ? "(" + text + ")" : text;
}

// What the shared token stream takes from this lexer; see Scanner::TokenStream.
struct TokenRules {
  static constexpr Scanner::DfaTables tables{dfaBase, dfaDefault, dfaCheck, dfaNext, dfaAccept};
  // The kind of each rule as a table, so that the scan loop takes the kind of a token that
  // carries nothing of its text by one lookup instead of a jump through the switch.
  static constexpr auto ruleKinds = Scanner::kindsOfRules<TValue, scanRuleCount>(
      [](int rule) { return kindOf(static_cast<ScanRule>(rule), {}); });
  static constexpr int textRule = static_cast<int>(ScanRule::TInt);
  static constexpr TValue kindOfText(std::string_view text) { return kindOf(ScanRule::TInt, text); }
};

ErrorMonad::LexE<std::vector<MToken>> lexer(std::string_view text) {
  return Scanner::scanAll<TokenStream>(text);
}

}  // namespace MapLexer

// The token stream of this lexer, compiled here once; its header declares it extern.
template class Scanner::TokenStream<MapLexer::MToken, MapLexer::TokenRules>;
