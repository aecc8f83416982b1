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
// long as transitions exist and answers with the last accepting state it passed. Where the
// automaton stops is nearly always that state, so the scan loop of the lexers looks only there
// and runs the automaton once more over the same bytes, remembering each accept, when it is
// not. The bytes read after the last accept are left unconsumed; the next scan starts right
// after the token and reads them again. This read-ahead is safe because every token is
// recognised from its own first byte, with no left or right context, so nothing seen beyond
// the token changes what the token is. It is cheap because it never goes past the end
// of the text and, for the rules of both languages, never more than one byte beyond the last
// accept. The start state accepts nothing, so every token and every skip takes at least one
// byte, and the scan loop ends on every input.
//
// Positions follow matches, not bytes: the scan loop gives a byte's offset and column as its
// distance from a remembered place (TextCursor), and walks a match byte by byte with movePos
// only when the automaton saw a tab or a line feed in it, which in both languages happens
// only in white space and comments.
//
// The engine is written once, inline, and parameterised by a DfaTables value. Each lexer passes
// a constant one, so the compiler sees the table addresses in the inner loop; there is no
// per-byte call, allocation or virtual dispatch. The token stream on top of it is written once
// too, as a template over a lexer's token type and its token rules; each lexer instantiates it
// in its own source file, next to its generated tables.
#pragma once

#include <algorithm>
#include <array>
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
// States and indexes are pointer-sized throughout: a narrower state would be widened again on
// every byte, in the middle of that chain.
inline std::ptrdiff_t transition(const DfaTables& dfa, std::ptrdiff_t s, unsigned char c) {
  const auto state = static_cast<std::size_t>(s);
  const std::ptrdiff_t i = std::ptrdiff_t{dfa.base[state]} + c;
  const std::ptrdiff_t fallback = dfa.defaults[state];
  // A negative index wraps to a huge one and fails the bound as well.
  if (static_cast<std::size_t>(i) >= dfa.check.size()) return fallback;
  return dfa.check[static_cast<std::size_t>(i)] == c ? dfa.next[static_cast<std::size_t>(i)]
                                                     : fallback;
}

// The longest prefix of the text that a rule accepts: its length and its dfaAccept entry,
// which is acceptNone when no prefix is accepted.
struct Match {
  std::size_t length;
  int accept;
};

inline Match longestMatch(const DfaTables& dfa, std::string_view text) {
  std::ptrdiff_t state = 0;
  std::size_t length = 0;
  Match match{0, acceptNone};
  while (true) {
    const int a = dfa.accept[static_cast<std::size_t>(state)];
    if (a != acceptNone) match = Match{length, a};
    if (length == text.size()) break;
    const std::ptrdiff_t next = transition(dfa, state, static_cast<unsigned char>(text[length]));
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

// The scan loop's place in a text. Positions are not moved byte by byte: the offset of a byte
// is its distance from `origin`, and its column is its distance from `lineAnchor`, a byte of the
// same line with no tab between the two. Only a tab or a line feed moves the anchor, so a match
// without either moves the position by its length alone.
struct TextCursor {
  const unsigned char* next;        // the next byte to read
  const unsigned char* end;         // the end of the text
  const unsigned char* origin;      // the byte at originOffset
  std::int64_t originOffset;        //
  std::int64_t lineNo;              // of the next byte
  const unsigned char* lineAnchor;  // the byte at column anchorCol
  std::int64_t anchorCol;           //

  explicit TextCursor(const ScanInput& input)
      : next(reinterpret_cast<const unsigned char*>(input.restText.data())),
        end(next + input.restText.size()),
        origin(next),
        originOffset(input.inputPos.offset),
        lineNo(input.inputPos.lineNo),
        lineAnchor(next),
        anchorCol(input.inputPos.colNo) {}

  SourcePos posOf(const unsigned char* at) const {
    return SourcePos{originOffset + (at - origin), lineNo, anchorCol + (at - lineAnchor)};
  }

  // Moves past the bytes up to `to`. Only a text with a tab or a line feed in it (`turns`) is
  // walked byte by byte, with movePos.
  void moveTo(const unsigned char* to, bool turns) {
    if (turns) {
      SourcePos pos = posOf(next);
      for (const unsigned char* at = next; at != to; ++at)
        pos = movePos(pos, *at);
      lineNo = pos.lineNo;
      lineAnchor = to;
      anchorCol = pos.colNo;
    }
    next = to;
  }
};

// Whether c moves a position other than by one column.
constexpr bool turnsPos(unsigned char c) {
  return c == '\t' || c == '\n';
}

// Scans past skipped text to the next token and moves the cursor behind it. False at the end of
// the text, and at a lexical error, which then fills `error`; every later call is false too.
// This is the loop of scanToken results that the lexers run, written out so that the hot path
// builds no ScanResult and keeps the automaton's state in a register. The automaton runs as far
// as it can go; where it stops is almost always an accepting state, which is then the longest
// match. Only when it is not does the scan look back for the last accept it passed.
[[gnu::always_inline]] inline bool nextLexeme(const DfaTables& dfa, TextCursor& cursor,
                                              std::optional<std::string>& error, Lexeme& out) {
  while (true) {
    const unsigned char* const start = cursor.next;
    if (start == cursor.end) return false;
    const unsigned char* stop = start;
    std::ptrdiff_t state = 0;
    // Noted on the way, off the automaton's chain of loads, so that placing the match needs no
    // second pass over its bytes.
    bool turns = false;
    do {
      const unsigned char c = *stop;
      const std::ptrdiff_t to = transition(dfa, state, c);
      if (to < 0) break;
      turns |= turnsPos(c);
      state = to;
      ++stop;
    } while (stop != cursor.end);
    int accept = dfa.accept[static_cast<std::size_t>(state)];
    if (accept == acceptNone) {
      const Match match =
          longestMatch(dfa, {reinterpret_cast<const char*>(start), std::size_t(stop - start)});
      accept = match.accept;
      stop = start + match.length;
      if (accept == acceptNone) {
        error = lexicalErrorMessage(cursor.posOf(start));
        // Nothing after the first error is looked at.
        cursor.end = start;
        return false;
      }
      turns = std::any_of(start, stop, turnsPos);
    }
    if (accept != acceptSkip) {
      out.pos = cursor.posOf(start);
      out.text = {reinterpret_cast<const char*>(start), std::size_t(stop - start)};
      out.rule = accept;
      cursor.moveTo(stop, turns);
      return true;
    }
    cursor.moveTo(stop, turns);
  }
}

// The same over a ScanInput, which it moves behind the token.
inline bool nextLexeme(const DfaTables& dfa, ScanInput& input, std::optional<std::string>& error,
                       Lexeme& out) {
  TextCursor cursor(input);
  const unsigned char* const from = cursor.next;
  const bool found = nextLexeme(dfa, cursor, error, out);
  input.inputPos = cursor.posOf(cursor.next);
  if (cursor.next != from) input.prevChar = cursor.next[-1];
  input.restText = {reinterpret_cast<const char*>(cursor.next),
                    std::size_t(cursor.end - cursor.next)};
  return found;
}

// The kind of each of a lexer's token rules, as its rule actions give it for no text: the table
// that a token stream looks a token's kind up in. `kindOfRule` takes a rule number.
template <class Kind, std::size_t ruleCount, class KindOfRule>
constexpr std::array<Kind, ruleCount> kindsOfRules(KindOfRule kindOfRule) {
  std::array<Kind, ruleCount> kinds{};
  for (std::size_t r = 0; r < ruleCount; ++r)
    kinds[r] = kindOfRule(static_cast<int>(r));
  return kinds;
}

// A lexer module's tokens, one at a time: each match, with its kind looked up in the rules'
// ruleKinds, except for the one rule (a name, a number) whose kind is made from the matched text.
// `Rules` is the lexer's description, with the static members
//   tables      its DfaTables, a constant, so that the scan loop sees the table addresses;
//   ruleKinds   the kind of each token rule, by rule number;
//   textRule    the number of the rule whose kind is made from its text;
//   kindOfText  that kind, from the matched text.
// Only the lexer's own source file knows its Rules: its header declares the instantiation
// extern, so next() is compiled there once, as it would be if the lexer wrote it out.
template <class TokenType, class Rules>
class TokenStream {
 public:
  using Token = TokenType;

  explicit TokenStream(std::string_view text) : cursor_(startInput(text)) {}
  // Scans the next token into `out`; false at the end of the text or at a lexical error.
  bool next(Token& out);
  // After next() returned false: the lexical-error message, or nothing at a clean end.
  const std::optional<std::string>& error() const { return error_; }

 private:
  TextCursor cursor_;
  std::optional<std::string> error_;
};

// The token is filled field by field: a temporary token here costs more than the whole scan of a
// short token.
template <class TokenType, class Rules>
bool TokenStream<TokenType, Rules>::next(Token& out) {
  Lexeme lexeme{};
  if (!nextLexeme(Rules::tables, cursor_, error_, lexeme)) return false;
  out.tokenPos = lexeme.pos;
  out.tokenText = lexeme.text;
  if (lexeme.rule == Rules::textRule) {
    out.tokenKind = Rules::kindOfText(lexeme.text);
  } else {
    out.tokenKind = Rules::ruleKinds[static_cast<std::size_t>(lexeme.rule)];
  }
  return true;
}

inline std::string getLineNo(SourcePos pos) {
  return std::to_string(pos.lineNo);
}
inline std::string getColNo(SourcePos pos) {
  return std::to_string(pos.colNo);
}

// The whole-text lexer of a module: every token of the text in text order, or only the first
// lexical error. `Stream` is the module's TokenStream.
template <class Stream>
ErrorMonad::LexE<std::vector<typename Stream::Token>> scanAll(std::string_view text) {
  using Token = typename Stream::Token;
  Stream stream(text);
  std::vector<Token> tokens;
  // Room for a token per eight bytes up front: growing a long list by doubling costs more than
  // the scan, and reserved room that is never written takes no memory.
  tokens.reserve(text.size() / 8 + 16);
  Token token{};
  while (stream.next(token))
    tokens.push_back(token);
  if (stream.error()) return ErrorMonad::Failed{*stream.error()};
  return ErrorMonad::Ok<std::vector<Token>>{std::move(tokens)};
}

}  // namespace Scanner
