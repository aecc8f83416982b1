// Source positions and the table-driven scanner shared by both lexers.
//
// Each lexer owns a deterministic automaton, generated from its token rules by vokri_scangen
// and packed into five arrays of signed 16-bit integers. Its rows are compressed: a state keeps
// a default target and lists only the bytes that go elsewhere. All rows share one pair of
// arrays, dfaCheck and dfaNext, each row starting at its own offset dfaBase[s] and overlapping
// the others wherever their listed bytes fall on free slots. To take byte c in state s, look at
// slot i = dfaBase[s] + c: if dfaCheck[i] holds c, the slot is this row's entry for c and
// dfaNext[i] is the next state; otherwise the row does not list c and dfaDefault[s] applies.
// A slot whose check holds some other byte belongs to another row. Since no two rows share a
// base, a foreign slot can never hold the byte we look for. An explicit -1 in dfaNext ends the
// token even where the default would go on (the line feed that ends a comment).
//
// One scan takes the longest match. It runs the automaton from the token's first byte for as
// long as transitions exist, remembering the last accepting state it passed, and then answers
// with that accept. The bytes it read after that state are left unconsumed; the next scan
// starts right after the token and reads them again. This read-ahead is safe because every
// token is recognised from its own first byte, with no left or right context, so nothing seen
// beyond the token changes what the token is. It is cheap because it never goes past the end
// of the text and, for the rules of both languages, never more than one byte beyond the last
// accept. The start state accepts nothing, so every token and every skip takes at least one
// byte, and the scan loop ends on every input.
//
// The engine is written once, inline, and parameterised by a DfaTables value. Each lexer passes
// a constant one, so the compiler sees the table addresses in the inner loop; there is no
// per-byte call, allocation or virtual dispatch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "language/ErrorMonad.h"

namespace Scanner {

// The place of a character in a text.
struct SourcePos {
  std::int64_t offset = 0;  // characters before this one, from 0
  std::int64_t lineNo = 1;  // from 1
  std::int64_t colNo = 1;   // from 1
  friend bool operator==(const SourcePos&, const SourcePos&) = default;
};

inline constexpr SourcePos startPos{0, 1, 1};

// "SourcePos offset line column", in parentheses as an argument (precedence above 10).
std::string showSourcePos(const SourcePos& pos, int precedence = 0);

// The place after the character c at pos. Tab stops are the columns 1, 9, 17, ...
constexpr SourcePos movePos(SourcePos pos, unsigned char c) {
  ++pos.offset;
  if (c == '\t') {
    pos.colNo = (pos.colNo + 7) / 8 * 8 + 1;
  } else if (c == '\n') {
    ++pos.lineNo;
    pos.colNo = 1;
  } else {
    ++pos.colNo;
  }
  return pos;
}

// The scanner's input: where the next character stands, the character read last, and the
// characters not yet read.
struct ScanInput {
  SourcePos inputPos = startPos;
  unsigned char prevChar = '\n';
  std::string_view restText;
};

// A whole text before its first character.
inline ScanInput startInput(std::string_view text) {
  return ScanInput{startPos, '\n', text};
}

struct NextChar {
  unsigned char c;
  ScanInput after;
};

// The first character of the rest and the input after it; nothing at the end of the text.
std::optional<NextChar> nextChar(const ScanInput& input);

// The input after the first n characters of its rest (n no more than the rest's length).
inline ScanInput advance(const ScanInput& input, std::size_t n) {
  ScanInput after = input;
  if (n == 0) return after;
  for (std::size_t k = 0; k < n; ++k) {
    after.inputPos = movePos(after.inputPos, static_cast<unsigned char>(input.restText[k]));
  }
  after.prevChar = static_cast<unsigned char>(input.restText[n - 1]);
  after.restText.remove_prefix(n);
  return after;
}

// The outcome of one scan.
struct ScanEnd {};
struct ScanError {
  ScanInput input;  // at the start of the failed token
};
struct ScanSkip {
  ScanInput input;  // after the skipped text
  std::size_t length;
};
struct ScanToken {
  ScanInput input;  // after the token
  std::size_t length;
  int rule;  // the token rule, numbered as the lexer's generated ScanRule
};
using ScanResult = std::variant<ScanEnd, ScanError, ScanSkip, ScanToken>;

// What a dfaAccept entry means; the generated headers carry the same values as
// scanAcceptNone and scanAcceptSkip, and each lexer checks that they agree.
inline constexpr std::int16_t acceptNone = -1;
inline constexpr std::int16_t acceptSkip = -2;  // k >= 0: token rule k

// One lexer's automaton, as vokri_scangen packs it.
struct DfaTables {
  std::span<const std::int16_t> base;
  std::span<const std::int16_t> defaults;
  std::span<const std::int16_t> check;
  std::span<const std::int16_t> next;
  std::span<const std::int16_t> accept;
};

// The state after byte c in state s; -1 where the automaton cannot go on. The check and the
// next entry share their index, so a byte costs one short chain of loads: the base, then both.
inline int transition(const DfaTables& dfa, int s, unsigned char c) {
  const auto state = static_cast<std::size_t>(s);
  // A negative index wraps to a huge one and fails the bound as well.
  const auto i = static_cast<std::size_t>(dfa.base[state] + c);
  const int fallback = dfa.defaults[state];
  if (i >= dfa.check.size()) return fallback;
  return dfa.check[i] == c ? dfa.next[i] : fallback;
}

// The longest prefix of the text that a rule accepts: its length and its dfaAccept entry,
// which is acceptNone when no prefix is accepted.
struct Match {
  std::size_t length;
  int accept;
};

inline Match longestMatch(const DfaTables& dfa, std::string_view text) {
  int state = 0;
  std::size_t length = 0;
  Match match{0, acceptNone};
  while (true) {
    const int a = dfa.accept[static_cast<std::size_t>(state)];
    if (a != acceptNone) match = Match{length, a};
    if (length == text.size()) break;
    const int next = transition(dfa, state, static_cast<unsigned char>(text[length]));
    if (next < 0) break;
    state = next;
    ++length;
  }
  return match;
}

// The longest match at the start of the input, from state 0.
inline ScanResult scanToken(const DfaTables& dfa, const ScanInput& input) {
  const Match match = longestMatch(dfa, input.restText);
  if (match.accept == acceptNone) {
    if (input.restText.empty()) return ScanEnd{};
    return ScanError{input};
  }
  const ScanInput after = advance(input, match.length);
  if (match.accept == acceptSkip) return ScanSkip{after, match.length};
  return ScanToken{after, match.length, match.accept};
}

// "lexical error in line L, column C" for the character at pos.
std::string lexicalErrorMessage(const SourcePos& pos);

// A matched token before its rule's action: where it starts, its text and its rule.
struct Lexeme {
  SourcePos pos;
  std::string_view text;
  int rule;
};

// Scans past skipped text to the next token and moves `input` behind it. False at the end of
// the text, and at a lexical error, which then fills `error`; every later call is false too.
// This is the loop of scanToken results that the lexers run, written out over local copies of
// the input so that the hot path builds no ScanResult and keeps the position in registers.
inline bool nextLexeme(const DfaTables& dfa, ScanInput& input, std::optional<std::string>& error,
                       Lexeme& out) {
  SourcePos pos = input.inputPos;
  std::string_view rest = input.restText;
  unsigned char prev = input.prevChar;
  while (true) {
    const Match match = longestMatch(dfa, rest);
    if (match.accept == acceptNone) {
      if (!rest.empty()) {
        // A copy, so that pos never has its address taken and stays in registers.
        const SourcePos at = pos;
        error = lexicalErrorMessage(at);
        // Nothing after the first error is looked at.
        rest = {};
      }
      input.inputPos = pos;
      input.prevChar = prev;
      input.restText = rest;
      return false;
    }
    const SourcePos start = pos;
    for (std::size_t k = 0; k < match.length; ++k) {
      pos = movePos(pos, static_cast<unsigned char>(rest[k]));
    }
    prev = static_cast<unsigned char>(rest[match.length - 1]);
    if (match.accept != acceptSkip) {
      // Field by field: building whole structs here and copying them made the processor wait
      // on its own stores, at a cost like that of the scan of a short token.
      out.pos = start;
      out.text = rest.substr(0, match.length);
      out.rule = match.accept;
      input.inputPos = pos;
      input.prevChar = prev;
      input.restText = rest.substr(match.length);
      return true;
    }
    rest.remove_prefix(match.length);
  }
}

// The scan loop behind a lexer: every token of the stream's text, or only the first lexical
// error. `Stream` is a lexer's TokenStream over a text of textSize bytes.
template <class Token, class Stream>
ErrorMonad::LexE<std::vector<Token>> scanAll(Stream& stream, std::size_t textSize) {
  std::vector<Token> tokens;
  // Room for a token per eight bytes up front: growing a long list by doubling costs more than
  // the scan, and the part of the reservation that is never written takes no memory.
  tokens.reserve(textSize / 8 + 16);
  Token token{};
  while (stream.next(token))
    tokens.push_back(token);
  if (stream.error()) return ErrorMonad::Failed{*stream.error()};
  return ErrorMonad::Ok<std::vector<Token>>{std::move(tokens)};
}

}  // namespace Scanner
