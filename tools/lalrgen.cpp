// vokri_lalrgen: builds the LALR(1) tables of a grammar file at build time.
//
//   vokri_lalrgen <grammar-file> <packed-header-out> <plain-header-out> <namespace>
//
// The grammar file, line by line ("#" starts a comment outside quotes):
//
//   %token 1 TDefine "="     a terminal: its number, its token kind, optionally its text
//   %end 27                  the end-of-input terminal; the highest number, used by no rule
//   %left "&>"               one precedence level per line, later lines bind tighter
//   %right ...               (terminals named by kind or by text)
//   %nonterminal a b c       nonterminals, numbered from 0 in order; the first is the start
//   %%
//   1 a -> TDefine b "&>"    the rules, numbered from 1 in file order; a rule with nothing
//   2 b ->                   after "->" is empty
//
// The automaton is the LR(0) collection with LALR(1) lookaheads found by propagation (a
// closure over each kernel item with a dummy lookahead tells spontaneous lookaheads from
// propagated ones). Shift-reduce conflicts are settled as yacc does: a rule takes the
// precedence of its last terminal that has one; the higher precedence wins, and on a tie
// %left reduces and %right shifts. Any conflict left, reduce-reduce included, fails the build.
//
// Accept is the action of the state goto(0, start) on the end terminal; end of input is never
// shifted. Each state's most common reduce becomes its default action; shifts and accept stay
// explicit. Action rows and goto rows are then packed into one shared lrTable/lrCheck pair.
#include <algorithm>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "vokri_lalrgen: " << message << "\n";
  std::exit(1);
}

constexpr int kMaxTerminals = 512;
using TermSet = std::bitset<kMaxTerminals>;

// ---------------------------------------------------------------------------------------------
// The grammar as read from the file. Symbols: terminal t is t (1..end); nonterminal n is
// end + 1 + n. The augmented start nonterminal is the last nonterminal, with rule 0.

enum class Assoc { None, Left, Right };

struct Terminal {
  std::string kind;     // token kind name, or "$end"
  std::string literal;  // text in double quotes, or empty
  int prec = 0;         // 0: none
  Assoc assoc = Assoc::None;
};

struct Rule {
  int lhs = 0;  // nonterminal number
  std::vector<int> rhs;
  int prec = 0;
  Assoc assoc = Assoc::None;
  int line = 0;
};

struct Grammar {
  int endTerminal = 0;
  std::vector<Terminal> terminals;  // index 0 unused
  std::vector<std::string> nonterminals;
  std::vector<Rule> rules;  // index 0 is the augmented rule

  int ntSymbol(int n) const { return endTerminal + 1 + n; }
  bool isTerminal(int sym) const { return sym <= endTerminal; }
  int ntOf(int sym) const { return sym - endTerminal - 1; }
  int augmented() const { return static_cast<int>(nonterminals.size()) - 1; }
  int userNonterminals() const { return augmented(); }

  std::string symbolName(int sym) const {
    if (isTerminal(sym)) {
      const Terminal& t = terminals[sym];
      return t.literal.empty() ? t.kind : "\"" + t.literal + "\"";
    }
    return nonterminals[ntOf(sym)];
  }
  std::string ruleText(int r) const {
    std::string s = nonterminals[rules[r].lhs] + " ->";
    for (int sym : rules[r].rhs)
      s += " " + symbolName(sym);
    return s;
  }
};

std::vector<std::string> splitWords(const std::string& line, int lineNo) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) fail("line " + std::to_string(lineNo) + ": unclosed quote");
      words.push_back(line.substr(i, close - i + 1));
      i = close + 1;
    } else {
      size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r' &&
             line[j] != '#' && line[j] != '"')
        ++j;
      words.push_back(line.substr(i, j - i));
      i = j;
    }
  }
  return words;
}

int parseNumber(const std::string& word, int lineNo) {
  try {
    size_t used = 0;
    int value = std::stoi(word, &used);
    if (used == word.size()) return value;
  } catch (...) {
  }
  fail("line " + std::to_string(lineNo) + ": expected a number, found " + word);
}

Grammar readGrammar(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail("cannot read " + path);
  Grammar g;
  std::map<int, Terminal> declared;
  std::map<std::string, int> terminalByName;
  std::vector<std::pair<Assoc, std::vector<std::string>>> precLines;
  std::vector<std::pair<int, std::vector<std::string>>> ruleLines;
  std::string line;
  int lineNo = 0;
  bool inRules = false;
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<std::string> w = splitWords(line, lineNo);
    if (w.empty()) continue;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    if (inRules) {
      ruleLines.emplace_back(lineNo, w);
    } else if (w[0] == "%%") {
      inRules = true;
    } else if (w[0] == "%token") {
      if (w.size() < 3 || w.size() > 4) fail(where + "%token <number> <kind> [\"text\"]");
      int number = parseNumber(w[1], lineNo);
      if (number < 1 || number >= kMaxTerminals) fail(where + "terminal number out of range");
      if (declared.count(number)) fail(where + "terminal " + w[1] + " declared twice");
      Terminal t;
      t.kind = w[2];
      if (w.size() == 4) {
        if (w[3].size() < 3 || w[3].front() != '"') fail(where + "bad token text " + w[3]);
        t.literal = w[3].substr(1, w[3].size() - 2);
      }
      declared[number] = t;
    } else if (w[0] == "%end") {
      if (w.size() != 2) fail(where + "%end <number>");
      g.endTerminal = parseNumber(w[1], lineNo);
    } else if (w[0] == "%left" || w[0] == "%right") {
      precLines.emplace_back(w[0] == "%left" ? Assoc::Left : Assoc::Right,
                             std::vector<std::string>(w.begin() + 1, w.end()));
    } else if (w[0] == "%nonterminal") {
      g.nonterminals.insert(g.nonterminals.end(), w.begin() + 1, w.end());
    } else {
      fail(where + "unknown declaration " + w[0]);
    }
  }
  if (g.endTerminal < 2 || g.endTerminal >= kMaxTerminals) fail("missing or bad %end");
  if (declared.empty() || declared.rbegin()->first >= g.endTerminal)
    fail("%end must be higher than every terminal");
  g.terminals.resize(g.endTerminal + 1);
  for (int t = 1; t < g.endTerminal; ++t) {
    auto it = declared.find(t);
    if (it == declared.end()) fail("terminal " + std::to_string(t) + " is not declared");
    g.terminals[t] = it->second;
    for (const std::string& name :
         {it->second.kind,
          it->second.literal.empty() ? std::string() : "\"" + it->second.literal + "\""}) {
      if (name.empty()) continue;
      if (terminalByName.count(name)) fail("terminal name " + name + " used twice");
      terminalByName[name] = t;
    }
  }
  g.terminals[g.endTerminal].kind = "$end";
  if (g.nonterminals.empty()) fail("no %nonterminal declared");
  std::map<std::string, int> ntByName;
  for (size_t n = 0; n < g.nonterminals.size(); ++n) {
    if (terminalByName.count(g.nonterminals[n]) || ntByName.count(g.nonterminals[n]))
      fail("symbol " + g.nonterminals[n] + " declared twice");
    ntByName[g.nonterminals[n]] = static_cast<int>(n);
  }
  g.nonterminals.push_back("$accept");

  int level = 0;
  for (auto& [assoc, names] : precLines) {
    ++level;
    for (const std::string& name : names) {
      auto it = terminalByName.find(name);
      if (it == terminalByName.end()) fail("precedence of unknown terminal " + name);
      if (g.terminals[it->second].prec) fail("precedence of " + name + " given twice");
      g.terminals[it->second].prec = level;
      g.terminals[it->second].assoc = assoc;
    }
  }

  Rule accept;
  accept.lhs = g.augmented();
  accept.rhs = {g.ntSymbol(0)};
  g.rules.push_back(accept);
  for (auto& [ln, w] : ruleLines) {
    const std::string where = "line " + std::to_string(ln) + ": ";
    if (w.size() < 3 || w[2] != "->") fail(where + "a rule is <number> <nonterminal> -> symbols");
    if (parseNumber(w[0], ln) != static_cast<int>(g.rules.size()))
      fail(where + "rule numbered " + w[0] + ", expected " + std::to_string(g.rules.size()));
    Rule r;
    r.line = ln;
    auto lhs = ntByName.find(w[1]);
    if (lhs == ntByName.end()) fail(where + "left side " + w[1] + " is not a nonterminal");
    r.lhs = lhs->second;
    for (size_t i = 3; i < w.size(); ++i) {
      if (auto t = terminalByName.find(w[i]); t != terminalByName.end()) {
        r.rhs.push_back(t->second);
        if (g.terminals[t->second].prec) {
          r.prec = g.terminals[t->second].prec;
          r.assoc = g.terminals[t->second].assoc;
        }
      } else if (auto n = ntByName.find(w[i]); n != ntByName.end()) {
        r.rhs.push_back(g.ntSymbol(n->second));
      } else {
        fail(where + "unknown symbol " + w[i]);
      }
    }
    g.rules.push_back(r);
  }
  if (g.rules.size() < 2) fail("no rules");
  for (int n = 0; n < g.userNonterminals(); ++n) {
    bool has = false;
    for (const Rule& r : g.rules)
      has = has || r.lhs == n;
    if (!has) fail("nonterminal " + g.nonterminals[n] + " has no rule");
  }
  return g;
}

// ---------------------------------------------------------------------------------------------
// LR(0) collection.

struct Item {
  int rule;
  int dot;
  auto operator<=>(const Item&) const = default;
};

struct Automaton {
  std::vector<std::vector<Item>> kernels;       // sorted
  std::vector<std::map<int, int>> transitions;  // symbol -> state
};

std::vector<Item> closure0(const Grammar& g, const std::vector<Item>& kernel) {
  std::vector<Item> items = kernel;
  std::vector<bool> added(g.nonterminals.size(), false);
  for (size_t i = 0; i < items.size(); ++i) {
    const Rule& r = g.rules[items[i].rule];
    if (items[i].dot >= static_cast<int>(r.rhs.size())) continue;
    int sym = r.rhs[items[i].dot];
    if (g.isTerminal(sym) || added[g.ntOf(sym)]) continue;
    added[g.ntOf(sym)] = true;
    for (size_t q = 0; q < g.rules.size(); ++q)
      if (g.rules[q].lhs == g.ntOf(sym)) items.push_back({static_cast<int>(q), 0});
  }
  return items;
}

Automaton buildLr0(const Grammar& g) {
  Automaton a;
  std::map<std::vector<Item>, int> index;
  a.kernels.push_back({{0, 0}});
  a.transitions.emplace_back();
  index[a.kernels[0]] = 0;
  for (size_t s = 0; s < a.kernels.size(); ++s) {
    std::map<int, std::vector<Item>> next;
    for (const Item& it : closure0(g, a.kernels[s])) {
      const Rule& r = g.rules[it.rule];
      if (it.dot < static_cast<int>(r.rhs.size()))
        next[r.rhs[it.dot]].push_back({it.rule, it.dot + 1});
    }
    for (auto& [sym, kernel] : next) {
      std::sort(kernel.begin(), kernel.end());
      auto [pos, fresh] = index.emplace(kernel, static_cast<int>(a.kernels.size()));
      if (fresh) {
        a.kernels.push_back(kernel);
        a.transitions.emplace_back();
      }
      a.transitions[s][sym] = pos->second;
    }
  }
  return a;
}

// ---------------------------------------------------------------------------------------------
// LALR(1) lookaheads.

struct FirstSets {
  std::vector<bool> nullable;
  std::vector<TermSet> first;
};

FirstSets computeFirst(const Grammar& g) {
  FirstSets f;
  f.nullable.assign(g.nonterminals.size(), false);
  f.first.assign(g.nonterminals.size(), TermSet());
  for (bool changed = true; changed;) {
    changed = false;
    for (const Rule& r : g.rules) {
      bool allNullable = true;
      TermSet add;
      for (int sym : r.rhs) {
        if (g.isTerminal(sym)) {
          add.set(sym);
          allNullable = false;
          break;
        }
        add |= f.first[g.ntOf(sym)];
        if (!f.nullable[g.ntOf(sym)]) {
          allNullable = false;
          break;
        }
      }
      if ((f.first[r.lhs] | add) != f.first[r.lhs]) {
        f.first[r.lhs] |= add;
        changed = true;
      }
      if (allNullable && !f.nullable[r.lhs]) {
        f.nullable[r.lhs] = true;
        changed = true;
      }
    }
  }
  return f;
}

// LR(1) closure with one lookahead set per item. Terminal 0 is never a real terminal, so it
// serves as the dummy lookahead of the propagation step.
std::map<Item, TermSet> closure1(const Grammar& g, const FirstSets& f,
                                 const std::map<Item, TermSet>& kernel) {
  std::map<Item, TermSet> items = kernel;
  std::vector<Item> work;
  for (auto& [it, la] : items)
    work.push_back(it);
  while (!work.empty()) {
    Item it = work.back();
    work.pop_back();
    const Rule& r = g.rules[it.rule];
    if (it.dot >= static_cast<int>(r.rhs.size()) || g.isTerminal(r.rhs[it.dot])) continue;
    TermSet la;
    bool restNullable = true;
    for (size_t i = it.dot + 1; i < r.rhs.size(); ++i) {
      int sym = r.rhs[i];
      if (g.isTerminal(sym)) {
        la.set(sym);
        restNullable = false;
        break;
      }
      la |= f.first[g.ntOf(sym)];
      if (!f.nullable[g.ntOf(sym)]) {
        restNullable = false;
        break;
      }
    }
    if (restNullable) la |= items[it];
    int b = g.ntOf(r.rhs[it.dot]);
    for (size_t q = 0; q < g.rules.size(); ++q) {
      if (g.rules[q].lhs != b) continue;
      Item child{static_cast<int>(q), 0};
      TermSet& have = items[child];
      if ((have | la) != have) {
        have |= la;
        work.push_back(child);
      }
    }
  }
  return items;
}

std::vector<std::map<Item, TermSet>> computeLookaheads(const Grammar& g, const Automaton& a,
                                                       const FirstSets& f) {
  std::vector<std::map<Item, TermSet>> la(a.kernels.size());
  for (size_t s = 0; s < a.kernels.size(); ++s)
    for (const Item& it : a.kernels[s])
      la[s][it];
  struct Link {
    int fromState;
    Item from;
    int toState;
    Item to;
  };
  std::vector<Link> links;
  la[0][{0, 0}].set(g.endTerminal);
  for (size_t s = 0; s < a.kernels.size(); ++s) {
    for (const Item& k : a.kernels[s]) {
      TermSet dummy;
      dummy.set(0);
      for (auto& [it, set] : closure1(g, f, {{k, dummy}})) {
        const Rule& r = g.rules[it.rule];
        if (it.dot >= static_cast<int>(r.rhs.size())) continue;
        int to = a.transitions[s].at(r.rhs[it.dot]);
        Item advanced{it.rule, it.dot + 1};
        TermSet spontaneous = set;
        spontaneous.reset(0);
        la[to][advanced] |= spontaneous;
        if (set.test(0)) links.push_back({static_cast<int>(s), k, to, advanced});
      }
    }
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (const Link& l : links) {
      TermSet& dst = la[l.toState][l.to];
      const TermSet& src = la[l.fromState][l.from];
      if ((dst | src) != dst) {
        dst |= src;
        changed = true;
      }
    }
  }
  return la;
}

// ---------------------------------------------------------------------------------------------
// Actions: a >= 1 shift to a - 1, 0 error, -1 accept, a <= -2 reduce rule -a - 1.

struct Tables {
  int states = 0;
  std::vector<std::vector<int>> lalrAction;  // [state][terminal], before default reductions
  std::vector<std::vector<int>> action;      // [state][terminal], what a lookup must give
  std::vector<int> defaultAction;            // [state]
  std::vector<std::vector<int>> gotoState;   // [state][nonterminal], -1 where undefined
};

Tables buildTables(const Grammar& g, const Automaton& a, const FirstSets& f) {
  auto la = computeLookaheads(g, a, f);
  Tables t;
  t.states = static_cast<int>(a.kernels.size());
  const int end = g.endTerminal;
  t.lalrAction.assign(t.states, std::vector<int>(end + 1, 0));
  t.gotoState.assign(t.states, std::vector<int>(g.userNonterminals(), -1));
  std::vector<std::string> conflicts;
  for (int s = 0; s < t.states; ++s) {
    for (auto& [sym, to] : a.transitions[s]) {
      if (g.isTerminal(sym)) {
        if (sym == end) fail("the end terminal may not stand in a rule");
        t.lalrAction[s][sym] = to + 1;
      } else if (g.ntOf(sym) < g.userNonterminals()) {
        t.gotoState[s][g.ntOf(sym)] = to;
      }
    }
    // Reduce candidates per terminal, from the completed items of the closure.
    std::vector<std::vector<int>> reduces(end + 1);
    for (auto& [it, set] : closure1(g, f, la[s])) {
      if (it.dot != static_cast<int>(g.rules[it.rule].rhs.size())) continue;
      for (int term = 1; term <= end; ++term)
        if (set.test(term)) reduces[term].push_back(it.rule);
    }
    for (int term = 1; term <= end; ++term) {
      std::vector<int>& rs = reduces[term];
      if (rs.empty()) continue;
      std::sort(rs.begin(), rs.end());
      const std::string where = "state " + std::to_string(s) + " on " + g.symbolName(term) + ": ";
      if (rs.size() > 1) {
        std::string list;
        for (int r : rs)
          list += " [" + g.ruleText(r) + "]";
        conflicts.push_back(where + "reduce-reduce conflict between" + list);
        continue;
      }
      int r = rs[0];
      if (r == 0) {
        t.lalrAction[s][term] = -1;  // accept: the augmented rule is never reduced
        continue;
      }
      int& cell = t.lalrAction[s][term];
      if (cell == 0) {
        cell = -r - 1;
        continue;
      }
      const Terminal& tt = g.terminals[term];
      const Rule& rule = g.rules[r];
      if (tt.prec == 0 || rule.prec == 0) {
        conflicts.push_back(where + "shift-reduce conflict with [" + g.ruleText(r) + "]");
      } else if (rule.prec > tt.prec || (rule.prec == tt.prec && tt.assoc == Assoc::Left)) {
        cell = -r - 1;
      }  // otherwise the shift stays
    }
  }
  if (!conflicts.empty()) {
    for (const std::string& c : conflicts)
      std::cerr << "vokri_lalrgen: " << c << "\n";
    fail(std::to_string(conflicts.size()) + " conflict(s) left");
  }
  t.action = t.lalrAction;
  t.defaultAction.assign(t.states, 0);
  for (int s = 0; s < t.states; ++s) {
    std::map<int, int> count;
    for (int term = 1; term <= end; ++term)
      if (t.lalrAction[s][term] <= -2) ++count[t.lalrAction[s][term]];
    int best = 0, bestCount = 0;
    // Ties go to the lowest rule number: actions are negative, so iterate from the largest.
    for (auto it = count.rbegin(); it != count.rend(); ++it)
      if (it->second > bestCount) best = it->first, bestCount = it->second;
    t.defaultAction[s] = best;
    if (best != 0)
      for (int term = 1; term <= end; ++term)
        if (t.action[s][term] == 0) t.action[s][term] = best;
  }
  return t;
}

// ---------------------------------------------------------------------------------------------
// Packing.

struct Packed {
  std::vector<int> actionBase, gotoBase, table, check;
};

struct Row {
  bool isAction;
  int state;
  std::vector<std::pair<int, int>> entries;  // key (terminal or nonterminal), value
};

Packed pack(const Grammar& g, const Tables& t) {
  const int end = g.endTerminal;
  std::vector<Row> rows;
  for (int s = 0; s < t.states; ++s) {
    Row ar{true, s, {}};
    for (int term = 1; term <= end; ++term)
      if (t.lalrAction[s][term] != 0 && t.lalrAction[s][term] != t.defaultAction[s])
        ar.entries.emplace_back(term, t.lalrAction[s][term]);
    rows.push_back(ar);
    Row gr{false, s, {}};
    for (int n = 0; n < g.userNonterminals(); ++n)
      if (t.gotoState[s][n] >= 0) gr.entries.emplace_back(n, t.gotoState[s][n]);
    rows.push_back(gr);
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& x, const Row& y) { return x.entries.size() > y.entries.size(); });

  Packed p;
  p.actionBase.assign(t.states, 0);
  p.gotoBase.assign(t.states, 0);
  std::multimap<int, int> actionRowsByBase;  // base -> state
  auto hasKey = [&](int state, int term) {
    return t.lalrAction[state][term] != 0 && t.lalrAction[state][term] != t.defaultAction[state];
  };
  auto checkAt = [&](int i) {
    return i >= 0 && i < static_cast<int>(p.check.size()) ? p.check[i] : -1;
  };

  for (const Row& row : rows) {
    if (row.entries.empty()) {
      // An action row without entries lies wholly below the table, so every lookup misses and
      // takes the default; a goto row without entries is never read.
      if (row.isAction) p.actionBase[row.state] = -end - 1;
      continue;
    }
    std::vector<bool> inRow(end + 1, false);
    for (auto& [k, v] : row.entries)
      if (k <= end) inRow[k] = row.isAction;
    int base = -row.entries.front().first;
    for (;; ++base) {
      bool ok = true;
      for (auto& [k, v] : row.entries)
        if (checkAt(base + k) != -1) ok = false;
      // This row's misses must not land on another row's entry of the same terminal.
      if (ok && row.isAction)
        for (int term = 1; term <= end && ok; ++term)
          if (!inRow[term] && checkAt(base + term) == term) ok = false;
      // This row's entries must not pose as entries of an action row placed before at the
      // same base (which is where its lookup of key k would land).
      for (auto& [k, v] : row.entries) {
        if (!ok || k < 1 || k > end) continue;
        for (auto it = actionRowsByBase.lower_bound(base); it != actionRowsByBase.upper_bound(base);
             ++it)
          if (!hasKey(it->second, k)) ok = false;
      }
      if (ok) break;
    }
    for (auto& [k, v] : row.entries) {
      int i = base + k;
      if (i >= static_cast<int>(p.check.size())) {
        p.check.resize(i + 1, -1);
        p.table.resize(i + 1, 0);
      }
      p.check[i] = k;
      p.table[i] = v;
    }
    if (row.isAction) {
      p.actionBase[row.state] = base;
      actionRowsByBase.emplace(base, row.state);
    } else {
      p.gotoBase[row.state] = base;
    }
  }

  // Every lookup the driver can make must give what the plain tables say.
  const int size = static_cast<int>(p.table.size());
  for (int s = 0; s < t.states; ++s) {
    for (int term = 1; term <= end; ++term) {
      int i = p.actionBase[s] + term;
      int got = (i >= 0 && i < size && p.check[i] == term) ? p.table[i] : t.defaultAction[s];
      if (got != t.action[s][term])
        fail("packing broke the action of state " + std::to_string(s) + " on terminal " +
             std::to_string(term));
    }
    for (int n = 0; n < g.userNonterminals(); ++n) {
      if (t.gotoState[s][n] < 0) continue;
      int i = p.gotoBase[s] + n;
      if (i < 0 || i >= size || p.table[i] != t.gotoState[s][n])
        fail("packing broke the goto of state " + std::to_string(s));
    }
  }
  auto fits = [](const std::vector<int>& v) {
    return std::all_of(v.begin(), v.end(), [](int x) { return x >= -32768 && x <= 32767; });
  };
  if (!fits(p.actionBase) || !fits(p.gotoBase) || !fits(p.table) || !fits(p.check) || size > 32767)
    fail("tables do not fit in 16 bits");
  return p;
}

// ---------------------------------------------------------------------------------------------
// Output.

std::string cppString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A comment of one or more "// " lines, broken between words before column 100.
void writeComment(std::ostream& out, const std::string& text) {
  std::istringstream words(text);
  std::string word, line;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > 96) {
      out << "// " << line << "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out << "// " << line << "\n";
}

void writeArray(std::ostream& out, const std::string& comment, const std::string& name,
                const std::vector<int>& values) {
  out << "\n";
  writeComment(out, comment);
  out << "inline constexpr std::int16_t " << name << "[" << values.size() << "] = {";
  for (size_t i = 0; i < values.size(); ++i) {
    out << (i % 16 == 0 ? "\n    " : " ") << values[i] << ",";
  }
  out << "\n};\n";
}

void writeMatrix(std::ostream& out, const std::string& comment, const std::string& name,
                 const std::vector<std::vector<int>>& rows, int width) {
  out << "\n";
  writeComment(out, comment);
  out << "inline constexpr std::int16_t " << name << "[" << rows.size() << "][" << width
      << "] = {\n";
  for (size_t s = 0; s < rows.size(); ++s) {
    out << "    {";
    for (int c = 0; c < width; ++c)
      out << (c ? ", " : "") << rows[s][c];
    out << "},  // state " << s << "\n";
  }
  out << "};\n";
}

std::string displayPath(const std::string& path) {
  size_t last = path.find_last_of('/');
  if (last == std::string::npos || last == 0) return path;
  size_t prev = path.find_last_of('/', last - 1);
  return prev == std::string::npos ? path : path.substr(prev + 1);
}

void writeHeaders(const Grammar& g, const Tables& t, const Packed& p, const std::string& input,
                  const std::string& packedPath, const std::string& plainPath,
                  const std::string& ns) {
  const int end = g.endTerminal;
  const int ruleCount = static_cast<int>(g.rules.size()) - 1;
  const std::string banner =
      "// Generated by vokri_lalrgen from " + displayPath(input) + "; do not edit.\n";
  {
    std::ostringstream out;
    out << banner << "// LALR(1) tables in the packed form that language/LrDriver.h reads.\n";
    out << "#pragma once\n\n#include <cstdint>\n\nnamespace " << ns << " {\n\n";
    out << "// Terminal numbers, by token kind.\nnamespace terminal {\n";
    for (int term = 1; term < end; ++term)
      out << "inline constexpr int " << g.terminals[term].kind << " = " << term << ";\n";
    out << "}  // namespace terminal\n\n";
    out << "inline constexpr int endTerminal = " << end << ";\n";
    out << "inline constexpr int lrStateCount = " << t.states << ";\n";
    out << "inline constexpr int lrNonterminalCount = " << g.userNonterminals() << ";\n";
    out << "inline constexpr int lrRuleCount = " << ruleCount << ";\n";
    out << "inline constexpr int lrTableSize = " << p.table.size() << ";\n\n";
    out << "// Nonterminals:";
    for (int n = 0; n < g.userNonterminals(); ++n)
      out << " " << n << " " << g.nonterminals[n];
    out << "\n// Rules:\n";
    for (int r = 1; r <= ruleCount; ++r)
      out << "//   " << r << ": " << g.ruleText(r) << "\n";

    writeArray(out,
               "lrDefault[state]: the action for a terminal the state's row does not list: 0 "
               "(error) or -r-1 (reduce by rule r).",
               "lrDefault", t.defaultAction);
    writeArray(out,
               "lrActionBase[state]: offset of the state's action row in lrTable/lrCheck; entry "
               "for terminal t at base + t.",
               "lrActionBase", p.actionBase);
    writeArray(out,
               "lrGotoBase[state]: offset of the state's goto row in lrTable; entry for "
               "nonterminal n at base + n (read without a check).",
               "lrGotoBase", p.gotoBase);
    writeArray(out,
               "lrTable[offset]: in an action row the action (a >= 1 shift to a-1, -1 accept, "
               "a <= -2 reduce by rule -a-1); in a goto row the next state.",
               "lrTable", p.table);
    writeArray(out,
               "lrCheck[offset]: the terminal (action row) or nonterminal (goto row) that owns "
               "the slot; -1 for an empty slot.",
               "lrCheck", p.check);
    std::vector<int> ruleNt{-1}, ruleLen{0};
    for (int r = 1; r <= ruleCount; ++r) {
      ruleNt.push_back(g.rules[r].lhs);
      ruleLen.push_back(static_cast<int>(g.rules[r].rhs.size()));
    }
    writeArray(out, "ruleNonterminal[rule]: the nonterminal a rule produces (entry 0 unused).",
               "ruleNonterminal", ruleNt);
    writeArray(out,
               "ruleLength[rule]: the number of symbols on a rule's right side (entry 0 unused).",
               "ruleLength", ruleLen);
    out << "\n}  // namespace " << ns << "\n";
    std::ofstream f(packedPath);
    f << out.str();
    if (!f) fail("cannot write " + packedPath);
  }
  {
    std::ostringstream out;
    out << banner << "// The tables before packing, for the tests that check the packed form.\n";
    out << "#pragma once\n\n#include <cstdint>\n\nnamespace " << ns << "::plain {\n\n";
    out << "inline constexpr int stateCount = " << t.states << ";\n";
    out << "inline constexpr int terminalCount = " << end << ";\n";
    out << "inline constexpr int nonterminalCount = " << g.userNonterminals() << ";\n";
    out << "inline constexpr int ruleCount = " << ruleCount << ";\n";
    writeMatrix(out,
                "lalrAction[state][terminal]: the LALR(1) action after precedence, before default "
                "reductions (0 error; column 0 unused).",
                "lalrAction", t.lalrAction, end + 1);
    writeMatrix(out,
                "action[state][terminal]: what a lookup must give once default reductions fill "
                "the error cells of reducing states.",
                "action", t.action, end + 1);
    writeMatrix(out, "gotoState[state][nonterminal]: the goto, -1 where undefined.", "gotoState",
                t.gotoState, g.userNonterminals());
    out << "\n// terminalName[terminal]: its text in the grammar (entry 0 unused).\n";
    out << "inline constexpr const char* terminalName[" << end + 1 << "] = {\"\"";
    for (int term = 1; term <= end; ++term)
      out << ", " << cppString(g.symbolName(term));
    out << "};\n";
    out << "\n// ruleText[rule]: the rule as written (entry 0 unused).\n";
    out << "inline constexpr const char* ruleText[" << ruleCount + 1 << "] = {\n    \"\",\n";
    for (int r = 1; r <= ruleCount; ++r)
      out << "    " << cppString(g.ruleText(r)) << ",\n";
    out << "};\n\n}  // namespace " << ns << "::plain\n";
    std::ofstream f(plainPath);
    f << out.str();
    if (!f) fail("cannot write " + plainPath);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: vokri_lalrgen <grammar-file> <packed-header-out> <plain-header-out> "
                 "<namespace>\n";
    return 2;
  }
  Grammar g = readGrammar(argv[1]);
  Automaton a = buildLr0(g);
  FirstSets f = computeFirst(g);
  Tables t = buildTables(g, a, f);
  Packed p = pack(g, t);
  writeHeaders(g, t, p, argv[1], argv[2], argv[3], argv[4]);
  return 0;
}
