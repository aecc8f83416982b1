// vokri_scangen: turns a file of token rules into the packed scanner tables of one lexer.
//
//   vokri_scangen <rules-file> <packed-header-out> <plain-header-out> <namespace>
//
// The rules file holds one rule per line, in precedence order: where two rules match the same
// longest text, the earlier one wins. A line is a name and a pattern; the name is the token kind
// the rule makes, or `skip` for text that makes no token (white space, comments). Blank lines
// and lines starting with '#' are ignored. Patterns:
//
//   "go_forward"    a literal; escapes \t \n \r \f \v \\ \" and \xHH
//   [A-Za-z_\-]     a character class with ranges; [^\n] is its complement; escapes as above
//                   plus \[ \] \- \^ (a '-' that is meant literally must be escaped)
//   a b             concatenation (blanks between the parts only separate them)
//   a | b           alternation
//   ( ... )         grouping
//   x*  x+  x?      repetition
//
// The automaton is built in three steps. Thompson's construction gives an NFA, where x+ is the
// one loop start -x-> end -e-> start, so that a run of x comes out as a single DFA state. The
// subset construction gives the DFA, not minimised, so that every state still stands for one
// set of rule positions; a state accepts the earliest rule among its accepting NFA states.
// Finally each DFA row is compressed by a default (its most frequent target) and the rows are
// packed first-fit into one dfaCheck/dfaNext pair. The packed tables are checked against the
// plain automaton before anything is written.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Must agree with the accept coding that the scanning engine reads.
constexpr int acceptNone = -1;
constexpr int acceptSkip = -2;

struct GenError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using CharSet = std::bitset<256>;

// ---------------------------------------------------------------------------------------------
// NFA and Thompson's construction

struct NfaState {
  std::vector<int> epsilon;
  CharSet chars;    // the bytes of the one character edge, if any
  int target = -1;  // where the character edge leads
  int rule = -1;    // the rule whose pattern ends here
};

struct Fragment {
  int start;
  int end;
};

class Nfa {
 public:
  int add() {
    states_.emplace_back();
    return static_cast<int>(states_.size()) - 1;
  }
  void epsilon(int from, int to) { states_[from].epsilon.push_back(to); }
  Fragment chars(const CharSet& set) {
    Fragment f{add(), add()};
    states_[f.start].chars = set;
    states_[f.start].target = f.end;
    return f;
  }
  Fragment concat(Fragment a, Fragment b) {
    epsilon(a.end, b.start);
    return {a.start, b.end};
  }
  Fragment alternative(Fragment a, Fragment b) {
    Fragment f{add(), add()};
    epsilon(f.start, a.start);
    epsilon(f.start, b.start);
    epsilon(a.end, f.end);
    epsilon(b.end, f.end);
    return f;
  }
  Fragment star(Fragment a) {
    Fragment f{add(), add()};
    epsilon(f.start, a.start);
    epsilon(f.start, f.end);
    epsilon(a.end, a.start);
    epsilon(a.end, f.end);
    return f;
  }
  // One loop, no copy of x: after the first x and after every further x the NFA is in the same
  // set of states, so the DFA has one state for the whole run.
  Fragment plus(Fragment a) {
    epsilon(a.end, a.start);
    return a;
  }
  Fragment optional(Fragment a) {
    Fragment f{add(), add()};
    epsilon(f.start, a.start);
    epsilon(f.start, f.end);
    epsilon(a.end, f.end);
    return f;
  }
  void setRule(int state, int rule) { states_[state].rule = rule; }
  const std::vector<NfaState>& states() const { return states_; }

 private:
  std::vector<NfaState> states_;
};

// ---------------------------------------------------------------------------------------------
// Patterns

class PatternParser {
 public:
  // `column` is the column of the pattern's first character in its line, for messages.
  PatternParser(std::string_view text, int column, Nfa& nfa)
      : text_(text), column_(column), nfa_(nfa) {}

  Fragment parse() {
    skipBlanks();
    if (atEnd()) fail("the rule has no pattern");
    Fragment f = alternation();
    if (!atEnd()) fail(peek() == ')' ? "')' without '('" : "unexpected character");
    return f;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw GenError("column " + std::to_string(column_ + static_cast<int>(pos_)) + ": " + what);
  }
  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }
  void skipBlanks() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t'))
      ++pos_;
  }

  Fragment alternation() {
    Fragment f = concatenation();
    while (!atEnd() && peek() == '|') {
      ++pos_;
      f = nfa_.alternative(f, concatenation());
    }
    return f;
  }

  Fragment concatenation() {
    skipBlanks();
    if (atEnd() || peek() == '|' || peek() == ')') fail("empty alternative");
    Fragment f = repetition();
    skipBlanks();
    while (!atEnd() && peek() != '|' && peek() != ')') {
      f = nfa_.concat(f, repetition());
      skipBlanks();
    }
    return f;
  }

  Fragment repetition() {
    Fragment f = atom();
    while (!atEnd()) {
      if (peek() == '*') {
        f = nfa_.star(f);
      } else if (peek() == '+') {
        f = nfa_.plus(f);
      } else if (peek() == '?') {
        f = nfa_.optional(f);
      } else {
        break;
      }
      ++pos_;
    }
    return f;
  }

  Fragment atom() {
    switch (peek()) {
      case '"':
        return literal();
      case '[':
        return charClass();
      case '(': {
        ++pos_;
        Fragment f = alternation();
        if (atEnd() || peek() != ')') fail("'(' without ')'");
        ++pos_;
        return f;
      }
      case '*':
      case '+':
      case '?':
        fail("repetition of nothing");
      default:
        fail("unexpected character");
    }
  }

  int hexDigit(char c) const {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    fail("\\x needs two hexadecimal digits");
  }

  // Reads the escape after a backslash; `extra` lists the characters that may be escaped as
  // themselves besides the backslash.
  unsigned char escape(std::string_view extra) {
    ++pos_;
    if (atEnd()) fail("unfinished escape");
    char c = text_[pos_++];
    switch (c) {
      case 't':
        return '\t';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 'f':
        return '\f';
      case 'v':
        return '\v';
      case 'x': {
        if (pos_ + 2 > text_.size()) fail("\\x needs two hexadecimal digits");
        int value = hexDigit(text_[pos_]) * 16 + hexDigit(text_[pos_ + 1]);
        pos_ += 2;
        return static_cast<unsigned char>(value);
      }
      default:
        if (c == '\\' || extra.find(c) != std::string_view::npos) {
          return static_cast<unsigned char>(c);
        }
        --pos_;
        fail(std::string("unknown escape \\") + c);
    }
  }

  Fragment literal() {
    ++pos_;
    std::vector<unsigned char> chars;
    while (true) {
      if (atEnd()) fail("unterminated literal");
      if (peek() == '"') break;
      if (peek() == '\\') {
        chars.push_back(escape("\""));
      } else {
        chars.push_back(static_cast<unsigned char>(text_[pos_++]));
      }
    }
    if (chars.empty()) fail("empty literal");
    ++pos_;
    Fragment f{-1, -1};
    for (unsigned char c : chars) {
      CharSet one;
      one.set(c);
      Fragment g = nfa_.chars(one);
      f = f.start < 0 ? g : nfa_.concat(f, g);
    }
    return f;
  }

  unsigned char classChar() {
    char c = peek();
    if (c == '\\') return escape("\"[]-^");
    if (c == '[' || c == '-') fail(std::string("'") + c + "' in a class must be escaped");
    ++pos_;
    return static_cast<unsigned char>(c);
  }

  Fragment charClass() {
    ++pos_;
    bool negated = !atEnd() && peek() == '^';
    if (negated) ++pos_;
    CharSet set;
    bool any = false;
    while (true) {
      if (atEnd()) fail("unterminated character class");
      if (peek() == ']') break;
      unsigned char from = classChar();
      unsigned char to = from;
      if (!atEnd() && peek() == '-') {
        ++pos_;
        if (atEnd() || peek() == ']') fail("unfinished range");
        to = classChar();
        if (to < from) fail("range from a higher to a lower character");
      }
      for (int c = from; c <= to; ++c)
        set.set(static_cast<std::size_t>(c));
      any = true;
    }
    if (!any) fail("empty character class");
    ++pos_;
    if (negated) set.flip();
    if (set.none()) fail("the class matches no character");
    return nfa_.chars(set);
  }

  std::string_view text_;
  int column_;
  Nfa& nfa_;
  std::size_t pos_ = 0;
};

struct Rule {
  std::string name;     // token kind, or "skip"
  std::string pattern;  // as written, for the comments of the generated header
  int lineNo = 0;
  bool skip = false;
  int tokenNumber = -1;  // among the token rules, in file order
};

bool isIdentifier(std::string_view s) {
  if (s.empty()) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!letter(s[0])) return false;
  return std::all_of(s.begin(), s.end(),
                     [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

// Reads the rules and builds the NFA; returns the NFA's start state.
int readRules(std::istream& in, Nfa& nfa, std::vector<Rule>& rules) {
  int start = nfa.add();
  std::set<std::string> tokenNames;
  std::string line;
  int lineNo = 0;
  int tokenCount = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t p = line.find_first_not_of(" \t");
    if (p == std::string::npos || line[p] == '#') continue;
    try {
      std::size_t nameEnd = line.find_first_of(" \t", p);
      if (nameEnd == std::string::npos) throw GenError("a rule needs a name and a pattern");
      Rule rule;
      rule.name = line.substr(p, nameEnd - p);
      rule.lineNo = lineNo;
      if (!isIdentifier(rule.name)) throw GenError("bad rule name \"" + rule.name + "\"");
      rule.skip = rule.name == "skip";
      if (!rule.skip) {
        if (!tokenNames.insert(rule.name).second) {
          throw GenError("second rule for the token \"" + rule.name + "\"");
        }
        rule.tokenNumber = tokenCount++;
      }
      std::string_view pattern = std::string_view(line).substr(nameEnd);
      PatternParser parser(pattern, static_cast<int>(nameEnd) + 1, nfa);
      Fragment f = parser.parse();
      std::size_t first = pattern.find_first_not_of(" \t");
      rule.pattern = std::string(pattern.substr(first));
      nfa.epsilon(start, f.start);
      nfa.setRule(f.end, static_cast<int>(rules.size()));
      rules.push_back(std::move(rule));
    } catch (const GenError& e) {
      throw GenError("line " + std::to_string(lineNo) + ": " + e.what());
    }
  }
  if (tokenCount == 0) throw GenError("the file has no token rule");
  return start;
}

// ---------------------------------------------------------------------------------------------
// Subset construction

struct Dfa {
  std::vector<std::array<int, 256>> next;  // -1: the automaton cannot go on
  std::vector<int> rule;                   // the rule the state accepts, -1 for none
  std::vector<std::string> example;        // a shortest text that leads to the state
};

std::vector<int> closure(const Nfa& nfa, std::vector<int> seeds) {
  std::vector<char> seen(nfa.states().size(), 0);
  std::vector<int> result;
  while (!seeds.empty()) {
    int s = seeds.back();
    seeds.pop_back();
    if (seen[s]) continue;
    seen[s] = 1;
    result.push_back(s);
    for (int t : nfa.states()[s].epsilon)
      seeds.push_back(t);
  }
  std::sort(result.begin(), result.end());
  return result;
}

// Printable bytes come first so that each state's example text, and with it the label of its
// row in the header, is readable where possible.
std::array<int, 256> visitOrder() {
  std::array<int, 256> order{};
  int n = 0;
  for (int c = 32; c < 127; ++c)
    order[n++] = c;
  for (int c = 0; c < 256; ++c) {
    if (c < 32 || c >= 127) order[n++] = c;
  }
  return order;
}

// States are numbered breadth-first from the start state 0.
Dfa buildDfa(const Nfa& nfa, int start) {
  Dfa dfa;
  std::map<std::vector<int>, int> ids;
  std::vector<std::vector<int>> sets;
  auto idOf = [&](std::vector<int> set, const std::string& example) {
    auto [it, added] = ids.try_emplace(set, static_cast<int>(sets.size()));
    if (added) {
      sets.push_back(std::move(set));
      dfa.example.push_back(example);
    }
    return it->second;
  };
  idOf(closure(nfa, {start}), "");
  const auto order = visitOrder();
  for (std::size_t d = 0; d < sets.size(); ++d) {
    std::array<int, 256> row{};
    int rule = -1;
    for (int s : sets[d]) {
      int r = nfa.states()[s].rule;
      if (r >= 0 && (rule < 0 || r < rule)) rule = r;
    }
    for (int c : order) {
      std::vector<int> moved;
      for (int s : sets[d]) {
        const NfaState& n = nfa.states()[s];
        if (n.target >= 0 && n.chars.test(static_cast<std::size_t>(c))) moved.push_back(n.target);
      }
      row[c] =
          moved.empty() ? -1 : idOf(closure(nfa, moved), dfa.example[d] + static_cast<char>(c));
    }
    dfa.next.push_back(row);
    dfa.rule.push_back(rule);
  }
  return dfa;
}

void checkDfa(const Dfa& dfa, const std::vector<Rule>& rules) {
  if (dfa.rule[0] >= 0) {
    const Rule& r = rules[dfa.rule[0]];
    throw GenError("line " + std::to_string(r.lineNo) + ": the rule matches the empty text");
  }
  std::vector<char> used(rules.size(), 0);
  for (int r : dfa.rule) {
    if (r >= 0) used[r] = 1;
  }
  for (std::size_t r = 0; r < rules.size(); ++r) {
    if (!used[r]) {
      throw GenError("line " + std::to_string(rules[r].lineNo) +
                     ": the rule never wins; earlier rules take all of its texts");
    }
  }
  if (dfa.next.size() > 32767) throw GenError("too many states for 16-bit tables");
}

// ---------------------------------------------------------------------------------------------
// Packing

struct Packed {
  std::vector<int> base, deflt, check, next;
};

int transition(const Packed& p, int s, int c) {
  int i = p.base[s] + c;
  if (i >= 0 && i < static_cast<int>(p.check.size()) && p.check[i] == c) return p.next[i];
  return p.deflt[s];
}

Packed pack(const Dfa& dfa) {
  const int n = static_cast<int>(dfa.next.size());
  Packed p;
  p.base.assign(n, 0);
  p.deflt.assign(n, -1);
  std::vector<std::vector<int>> entries(n);  // the bytes that the row lists explicitly
  for (int s = 0; s < n; ++s) {
    std::map<int, int> count;
    for (int t : dfa.next[s])
      ++count[t];
    // The most frequent target becomes the default; on a tie "cannot go on" is preferred, then
    // the lower state.
    int best = -1;
    int bestCount = count.count(-1) ? count[-1] : 0;
    for (auto [t, k] : count) {
      if (k > bestCount) {
        best = t;
        bestCount = k;
      }
    }
    p.deflt[s] = best;
    for (int c = 0; c < 256; ++c) {
      if (dfa.next[s][c] != best) entries[s].push_back(c);
    }
  }
  // First fit, fullest rows first. Two rows never share a base: a lookup of a byte that its row
  // does not list would otherwise hit the other row's entry, whose check holds the same byte.
  std::vector<int> order(n);
  for (int s = 0; s < n; ++s)
    order[s] = s;
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return entries[a].size() > entries[b].size(); });
  std::vector<int> owner;  // per slot: the state whose entry it holds, -1 for free
  std::set<int> bases;
  for (int s : order) {
    int b = entries[s].empty() ? 0 : -entries[s].front();
    auto fits = [&](int b) {
      if (bases.count(b)) return false;
      for (int c : entries[s]) {
        std::size_t i = static_cast<std::size_t>(b + c);
        if (i < owner.size() && owner[i] >= 0) return false;
      }
      return true;
    };
    while (!fits(b))
      ++b;
    bases.insert(b);
    p.base[s] = b;
    for (int c : entries[s]) {
      std::size_t i = static_cast<std::size_t>(b + c);
      if (i >= owner.size()) owner.resize(i + 1, -1);
      owner[i] = s;
    }
  }
  // Long enough that base + any byte stays inside.
  int size = static_cast<int>(owner.size());
  for (int b : p.base)
    size = std::max(size, b + 256);
  if (size > 32767) throw GenError("the packed tables do not fit 16-bit indexes");
  p.check.assign(size, -1);
  p.next.assign(size, -1);
  for (int i = 0; i < static_cast<int>(owner.size()); ++i) {
    if (owner[i] < 0) continue;
    int c = i - p.base[owner[i]];
    p.check[i] = c;
    p.next[i] = dfa.next[owner[i]][c];
  }
  for (int s = 0; s < n; ++s) {
    for (int c = 0; c < 256; ++c) {
      if (transition(p, s, c) != dfa.next[s][c]) {
        throw GenError("internal error: packed row of state " + std::to_string(s) + " is wrong");
      }
    }
  }
  return p;
}

// ---------------------------------------------------------------------------------------------
// Output

std::string shownText(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

struct Output {
  std::string toolLine;  // the first line of both headers
  std::string ns;
  const std::vector<Rule>* rules;
  const Dfa* dfa;
  std::vector<int> accept;  // per state, in the coding of dfaAccept

  std::string stateLabel(int s) const {
    std::string label = "state " + std::to_string(s) + ": ";
    label += s == 0 ? "start" : shownText(dfa->example[s]);
    int r = dfa->rule[s];
    if (r >= 0) label += " -> " + (*rules)[r].name;
    return label;
  }

  // One entry per line, labelled with its state.
  void perState(std::ostream& out, const std::string& comment, const std::string& name,
                const std::vector<int>& values) const {
    out << "\n// " << comment << "\ninline constexpr std::int16_t " << name << "[] = {\n";
    for (std::size_t s = 0; s < values.size(); ++s) {
      out << "    " << values[s] << ",  // " << stateLabel(static_cast<int>(s)) << "\n";
    }
    out << "};\n";
  }

  // Sixteen entries per line, each line labelled with the index of its first entry.
  static void flat(std::ostream& out, const std::vector<int>& values, const std::string& indent) {
    for (std::size_t i = 0; i < values.size(); i += 16) {
      out << indent;
      for (std::size_t j = i; j < std::min(values.size(), i + 16); ++j) {
        out << values[j] << ",";
        if (j + 1 < std::min(values.size(), i + 16)) out << " ";
      }
      out << "  // " << i << "\n";
    }
  }

  std::string packedHeader(const Packed& p) const {
    std::ostringstream out;
    out << toolLine
        << "//\n"
           "// The scanner automaton of the token rules, packed. One transition from state s on "
           "the byte c:\n"
           "// i = dfaBase[s] + c; if i >= 0 and dfaCheck[i] == c the next state is "
           "dfaNext[i], otherwise\n"
           "// dfaDefault[s]; -1 means that the token cannot go on. State 0 is the start "
           "state.\n"
           "#pragma once\n\n#include <cstdint>\n\nnamespace "
        << ns << " {\n\n";
    out << "// The token rules in the order of the rule file; a dfaAccept entry k >= 0 names "
           "token rule k.\n"
           "enum class ScanRule : std::int16_t {\n";
    int tokenCount = 0;
    for (const Rule& r : *rules) {
      if (r.skip) continue;
      out << "  " << r.name << " = " << r.tokenNumber << ",  // " << r.pattern << "\n";
      ++tokenCount;
    }
    out << "};\ninline constexpr int scanRuleCount = " << tokenCount << ";\n\n";
    out << "// dfaAccept entries that name no token rule.\n"
           "inline constexpr std::int16_t scanAcceptNone = "
        << acceptNone
        << ";  // the text read so far is no complete token\n"
           "inline constexpr std::int16_t scanAcceptSkip = "
        << acceptSkip << ";  // white space or a comment, to be skipped\n\n";
    out << "inline constexpr int scanStateCount = " << dfa->next.size() << ";\n";
    perState(out,
             "dfaBase[state]: where the state's row starts in dfaCheck and dfaNext; may be "
             "negative.",
             "dfaBase", p.base);
    perState(out,
             "dfaDefault[state]: the state reached on a byte that the row does not list; -1 for "
             "none.",
             "dfaDefault", p.deflt);
    perState(out,
             "dfaAccept[state]: the token rule that the text read so far completes, "
             "scanAcceptSkip or\n// scanAcceptNone.",
             "dfaAccept", accept);
    out << "\n// dfaCheck[base + byte]: the byte that the entry belongs to; -1 in a slot that no "
           "row uses.\ninline constexpr std::int16_t dfaCheck[] = {\n";
    flat(out, p.check, "    ");
    out << "};\n";
    out << "\n// dfaNext[base + byte]: the state reached by the entry; -1 where the byte ends the "
           "token.\ninline constexpr std::int16_t dfaNext[] = {\n";
    flat(out, p.next, "    ");
    out << "};\n\n}  // namespace " << ns << "\n";
    return out.str();
  }

  std::string plainHeader(const std::string& packedName) const {
    std::ostringstream out;
    out << toolLine
        << "//\n"
           "// The automaton before packing, for the tests that check the packed tables "
           "against it.\n"
           "#pragma once\n\n#include <cstdint>\n\n#include \""
        << packedName << "\"\n\nnamespace " << ns << " {\n\n";
    out << "// plainNext[state][byte]: the state that the byte leads to; -1 where the token "
           "cannot go on.\n"
           "inline constexpr std::int16_t plainNext[scanStateCount][256] = {\n";
    for (std::size_t s = 0; s < dfa->next.size(); ++s) {
      out << "    // " << stateLabel(static_cast<int>(s)) << "\n    {\n";
      flat(out, std::vector<int>(dfa->next[s].begin(), dfa->next[s].end()), "        ");
      out << "    },\n";
    }
    out << "};\n\n// plainAccept[state]: coded as dfaAccept.\n"
           "inline constexpr std::int16_t plainAccept[scanStateCount] = {\n";
    for (std::size_t s = 0; s < accept.size(); ++s) {
      out << "    " << accept[s] << ",  // " << stateLabel(static_cast<int>(s)) << "\n";
    }
    out << "};\n\n}  // namespace " << ns << "\n";
    return out.str();
  }
};

bool isNamespace(std::string_view ns) {
  std::size_t start = 0;
  while (true) {
    std::size_t sep = ns.find("::", start);
    if (!isIdentifier(ns.substr(start, sep - start))) return false;
    if (sep == std::string_view::npos) return true;
    start = sep + 2;
  }
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw GenError("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: vokri_scangen <rules-file> <packed-header-out> <plain-header-out> "
                 "<namespace>\n";
    return 2;
  }
  const std::string rulesPath = argv[1];
  try {
    if (!isNamespace(argv[4])) throw GenError(std::string("bad namespace ") + argv[4]);
    std::ifstream in(rulesPath, std::ios::binary);
    if (!in) throw GenError("cannot read the rules file");
    Nfa nfa;
    std::vector<Rule> rules;
    int start = readRules(in, nfa, rules);
    Dfa dfa = buildDfa(nfa, start);
    checkDfa(dfa, rules);
    Packed packed = pack(dfa);

    namespace fs = std::filesystem;
    fs::path input(rulesPath);
    std::string shown = (input.parent_path().filename() / input.filename()).generic_string();
    Output output;
    output.toolLine = "// Generated by vokri_scangen from " + shown + "; do not edit.\n";
    output.ns = argv[4];
    output.rules = &rules;
    output.dfa = &dfa;
    for (int r : dfa.rule) {
      output.accept.push_back(r < 0           ? acceptNone
                              : rules[r].skip ? acceptSkip
                                              : rules[r].tokenNumber);
    }
    writeFile(argv[2], output.packedHeader(packed));
    writeFile(argv[3], output.plainHeader(fs::path(argv[2]).filename().string()));
  } catch (const GenError& e) {
    std::cerr << "vokri_scangen: " << rulesPath << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
