// The map-file lexer: the shared scanning engine run over the tables generated from map.tokens,
// and the rule actions that turn each matched rule into its token kind.
#include "mapfile/MapLexer.h"

#include <array>

#include "MapScanTables.h"

namespace MapLexer {
namespace {

static_assert(scanAcceptNone == Scanner::acceptNone && scanAcceptSkip == Scanner::acceptSkip,
              "the generator and the engine must code dfaAccept alike");

constexpr Scanner::DfaTables scanTables{dfaBase, dfaDefault, dfaCheck, dfaNext, dfaAccept};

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

// The kind of each rule as a table, so that the scan loop takes the kind of a token that
// carries nothing of its text by one lookup instead of a jump through the switch.
constexpr auto ruleKinds = [] {
  std::array<TValue, scanRuleCount> kinds{};
  for (int r = 0; r < scanRuleCount; ++r)
    kinds[r] = kindOf(static_cast<ScanRule>(r), {});
  return kinds;
}();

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

TokenStream::TokenStream(std::string_view text) : cursor_(Scanner::startInput(text)) {}

bool TokenStream::next(MToken& out) {
  return Scanner::nextToken(
      scanTables, cursor_, error_, ruleKinds, static_cast<int>(ScanRule::TInt),
      [](std::string_view text) { return kindOf(ScanRule::TInt, text); }, out);
}

ErrorMonad::LexE<std::vector<MToken>> lexer(std::string_view text) {
  TokenStream stream(text);
  return Scanner::scanAll<MToken>(stream, text.size());
}

}  // namespace MapLexer
