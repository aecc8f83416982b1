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
#include <utility>
#include <vector>

#include "language/ErrorMonad.h"

namespace Lr {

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
constexpr int actionOf(const Tables& t, int state, int terminal) {
  const int i = t.lrActionBase[state] + terminal;
  if (i >= 0 && i < t.tableSize && t.lrCheck[i] == terminal) return t.lrTable[i];
  return t.lrDefault[state];
}

constexpr int gotoOf(const Tables& t, int state, int nonterminal) {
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
  std::vector<int> stateStack{0};
  std::vector<Value> valueStack;
  stateStack.reserve(64);
  valueStack.reserve(64);
  typename G::Token token{};
  bool haveToken = source.next(token);
  for (;;) {
    int terminal = t.endTerminal;
    if (haveToken && (terminal = G::terminalOf(token)) == 0) return G::parseError(&token);
    int action = actionOf(t, stateStack.back(), terminal);
    while (action <= -2) {
      const int rule = -action - 1;
      const std::size_t length = t.ruleLength[rule];
      if (length == 0) {  // an empty rule first makes the slot that its value goes to
        valueStack.emplace_back();
        stateStack.push_back(0);
      }
      // The value replaces the rule's leftmost symbol and the others are dropped; below them
      // lies the state that the pop uncovers.
      const std::size_t first = valueStack.size() - (length == 0 ? 1 : length);
      G::reduce(rule, &valueStack[first]);
      valueStack.erase(valueStack.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                       valueStack.end());
      stateStack.resize(first + 2);
      stateStack[first + 1] = gotoOf(t, stateStack[first], t.ruleNonterminal[rule]);
      action = actionOf(t, stateStack.back(), terminal);
    }
    if (action >= 1) {
      valueStack.push_back(G::shift(token));
      stateStack.push_back(action - 1);
      haveToken = source.next(token);
    } else if (action == -1) {
      return ErrorMonad::Ok<typename G::Result>{G::accept(std::move(valueStack.back()))};
    } else {
      return G::parseError(haveToken ? &token : nullptr);
    }
  }
}

}  // namespace Lr
