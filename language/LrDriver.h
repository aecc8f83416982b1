// The table-driven LR driver shared by the robot-program and map grammars.
//
// Tables. vokri_lalrgen builds each grammar's LALR(1) automaton at build time and packs it into
// five arrays of signed 16-bit integers. Every state has an action row (indexed by terminal) and
// a goto row (indexed by nonterminal); all rows are laid into one pair lrTable/lrCheck, shifted
// by a per-state base so that their entries fall into each other's gaps. The action of state s
// on terminal t sits at i = lrActionBase[s] + t if lrCheck[i] == t; any other slot (empty, out
// of range, or owned by another row) means "not listed" and the state's lrDefault applies. A
// goto is read without a check: the generator defines the goto of every state that a reduce can
// uncover with that rule's nonterminal, and nothing else ever asks. The packer verifies that no
// lookup of a listed terminal can land on a foreign slot carrying the same number.
//
// Default reductions. Where a state reduces at all, its most common reduce is its default and
// stands in for every terminal its row does not list, errors included. This never changes a
// result: a reduce reads no token, so when the lookahead was in fact wrong the parse goes on
// reducing with the same lookahead until it reaches a state whose default is error, and reports
// that very token. Reduces only build values, so the extra ones leave nothing behind.
//
// Stacks. stateStack holds the states, valueStack one value per state above state 0: a shifted
// token's value or a nonterminal's value. Values are moved, never copied (the map grammar keeps
// appending to one list). Nothing recurses: deep nesting only grows the two vectors, and lists
// are reduced as they grow, so a long flat text keeps the stacks short.
//
// A grammar G supplies:
//   using Token, Value, Result;                     // Value default-constructible
//   static constexpr Lr::Tables tables;
//   static int terminalOf(const Token&);            // 1..endTerminal-1, or 0 for none
//   static Value shift(const Token&);               // the value a shifted token stands for
//   static void reduce(int rule, Value* symbols);   // the rule's symbols, leftmost first (one
//                                                   // empty Value for an empty rule); puts
//                                                   // the rule's value into symbols[0]
//   static Result accept(Value&& start);
//   static ErrorMonad::Failed parseError(const Token* firstRemaining);  // nullptr: at the end
// A token source supplies bool next(Token&), false once no token is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "language/ErrorMonad.h"

namespace Lr {

// The index of the alternative Kind in the token-kind variant TValue: terminalOf tables are
// indexed by it, so a grammar names its terminals by kind rather than by number.
template <class TValue, class Kind, std::size_t I = 0>
constexpr std::size_t kindIndex() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, TValue>, Kind>) {
    return I;
  } else {
    return kindIndex<TValue, Kind, I + 1>();
  }
}

// "Line L: Parse error on string "text"": both languages report a refused token this way. Built
// in one allocation, as the text may be a giant token.
inline ErrorMonad::Failed refusedTokenError(std::int64_t lineNo, std::string_view text) {
  std::string message = "Line " + std::to_string(lineNo) + ": Parse error on string \"";
  message.reserve(message.size() + text.size() + 1);
  message += text;
  message += '"';
  return ErrorMonad::Failed{std::move(message)};
}

struct Tables {
  const std::int16_t* lrDefault;
  const std::int16_t* lrActionBase;
  const std::int16_t* lrGotoBase;
  const std::int16_t* lrTable;
  const std::int16_t* lrCheck;
  int tableSize;
  const std::int16_t* ruleNonterminal;
  const std::int16_t* ruleLength;
  int endTerminal;
};

// Action values: a >= 1 shift to state a - 1, 0 error, -1 accept, a <= -2 reduce by rule -a - 1.
// States and indexes are pointer-sized: the parse is a chain of these lookups, each on the state
// the last one gave, and a narrower type would be widened again at every link.
constexpr std::ptrdiff_t actionOf(const Tables& t, std::ptrdiff_t state, std::ptrdiff_t terminal) {
  const std::ptrdiff_t i = t.lrActionBase[state] + terminal;
  if (i >= 0 && i < t.tableSize && t.lrCheck[i] == terminal) return t.lrTable[i];
  return t.lrDefault[state];
}

constexpr std::ptrdiff_t gotoOf(const Tables& t, std::ptrdiff_t state, std::ptrdiff_t nonterminal) {
  return t.lrTable[t.lrGotoBase[state] + nonterminal];
}

// Tokens from a finished list.
template <class Token>
class VectorSource {
 public:
  explicit VectorSource(const std::vector<Token>& tokens) : tokens_(tokens) {}
  bool next(Token& out) {
    if (index_ == tokens_.size()) return false;
    out = tokens_[index_++];
    return true;
  }

 private:
  const std::vector<Token>& tokens_;
  std::size_t index_ = 0;
};

// Tokens from a lexer's stream, which is not asked again once it has said it is done.
template <class Stream, class Token>
class StreamSource {
 public:
  explicit StreamSource(Stream& stream) : stream_(stream) {}
  bool next(Token& out) {
    if (done_) return false;
    done_ = !stream_.next(out);
    return !done_;
  }

 private:
  Stream& stream_;
  bool done_ = false;
};

template <class G, class Source>
ErrorMonad::LexE<typename G::Result> parse(Source& source) {
  using Value = typename G::Value;
  constexpr const Tables& t = G::tables;
  // stateStack[k] is the state below valueStack[k]; the top state is also kept in `state`, so
  // that the next lookup does not wait for the stack.
  std::vector<std::int16_t> stateStack{0};
  std::vector<Value> valueStack;
  stateStack.reserve(64);
  valueStack.reserve(64);
  std::ptrdiff_t state = 0;
  typename G::Token token{};
  bool haveToken = source.next(token);
  for (;;) {
    std::ptrdiff_t terminal = t.endTerminal;
    if (haveToken && (terminal = G::terminalOf(token)) == 0) return G::parseError(&token);
    std::ptrdiff_t action = actionOf(t, state, terminal);
    while (action <= -2) {
      const std::ptrdiff_t rule = -action - 1;
      const std::size_t length = static_cast<std::size_t>(t.ruleLength[rule]);
      // The value replaces the rule's leftmost symbol and the others are dropped; below them
      // lies the state that the pop uncovers. An empty rule first makes the slot that its value
      // goes to, above the top state.
      const std::size_t first = valueStack.size() - length;
      const std::ptrdiff_t uncovered = length == 0 ? state : stateStack[first];
      if (length == 0) valueStack.emplace_back();
      G::reduce(static_cast<int>(rule), &valueStack[first]);
      valueStack.erase(valueStack.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                       valueStack.end());
      state = gotoOf(t, uncovered, t.ruleNonterminal[rule]);
      stateStack.resize(first + 2);
      stateStack[first + 1] = static_cast<std::int16_t>(state);
      action = actionOf(t, state, terminal);
    }
    if (action >= 1) {
      valueStack.push_back(G::shift(token));
      state = action - 1;
      stateStack.push_back(static_cast<std::int16_t>(state));
      haveToken = source.next(token);
    } else if (action == -1) {
      return ErrorMonad::Ok<typename G::Result>{G::accept(std::move(valueStack.back()))};
    } else {
      return G::parseError(haveToken ? &token : nullptr);
    }
  }
}

}  // namespace Lr
