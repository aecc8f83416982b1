// The packed LR tables against the plain automaton the generator built before packing, and the
// generator's refusal of grammars with conflicts.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MapParseTables.h"
#include "MapParseTablesPlain.h"
#include "VokriParseTables.h"
#include "VokriParseTablesPlain.h"
#include "language/LrDriver.h"

namespace {

// Bundles one grammar's packed tables with the plain matrices they came from, so each
// parameterized test runs the same checks on both grammars. The plain 2-D arrays are passed as
// flat row-major pointers.
struct GrammarTables {
  const char* name;
  Lr::Tables packed;
  int stateCount;
  int nonterminalCount;
  const std::int16_t* lalrAction;  // [state][terminal], row width endTerminal + 1
  const std::int16_t* action;
  const std::int16_t* gotoState;  // [state][nonterminal]
  const char* const* terminalName;
};

GrammarTables vokriTables() {
  namespace P = VokriParser;
  // The inner brace list fills Lr::Tables field by field, so its order must follow that struct's
  // declaration.
  return {"robot programs",
          {P::lrDefault, P::lrActionBase, P::lrGotoBase, P::lrTable, P::lrCheck, P::lrTableSize,
           P::ruleNonterminal, P::ruleLength, P::endTerminal},
          P::plain::stateCount,
          P::plain::nonterminalCount,
          &P::plain::lalrAction[0][0],
          &P::plain::action[0][0],
          &P::plain::gotoState[0][0],
          P::plain::terminalName};
}

GrammarTables mapTables() {
  namespace P = MapParser;
  return {"maps",
          {P::lrDefault, P::lrActionBase, P::lrGotoBase, P::lrTable, P::lrCheck, P::lrTableSize,
           P::ruleNonterminal, P::ruleLength, P::endTerminal},
          P::plain::stateCount,
          P::plain::nonterminalCount,
          &P::plain::lalrAction[0][0],
          &P::plain::action[0][0],
          &P::plain::gotoState[0][0],
          P::plain::terminalName};
}

// The parameter is a factory function, and each test builds its tables through GetParam()().
class LrTables : public ::testing::TestWithParam<GrammarTables (*)()> {};

TEST_P(LrTables, PackedActionsMatchThePlainMatrixEverywhere) {
  const GrammarTables g = GetParam()();
  const int width = g.packed.endTerminal + 1;
  for (int s = 0; s < g.stateCount; ++s) {
    // Column 0 is never checked. Terminals run from 1 to endTerminal, and the last of them is end
    // of input.
    for (int t = 1; t <= g.packed.endTerminal; ++t) {
      EXPECT_EQ(Lr::actionOf(g.packed, s, t), g.action[s * width + t])
          << g.name << ": state " << s << " on " << g.terminalName[t];
    }
  }
}

TEST_P(LrTables, DefaultReductionsOnlyFillErrorCells) {
  const GrammarTables g = GetParam()();
  const int width = g.packed.endTerminal + 1;
  for (int s = 0; s < g.stateCount; ++s) {
    // Action codes, as decoded in the tests below: 0 is an error, -1 accept, -(r + 1) a reduce by
    // rule r, and s + 1 a shift to state s. A default may therefore only be 0 or a reduce.
    const int def = g.packed.lrDefault[s];
    EXPECT_LE(def, 0) << "state " << s;
    EXPECT_NE(def, -1) << "accept is never a default, state " << s;
    for (int t = 1; t <= g.packed.endTerminal; ++t) {
      const int lalr = g.lalrAction[s * width + t];
      const int used = g.action[s * width + t];
      // Where LALR had an action the used table must keep it. Where LALR had an error the used
      // table may only hold the state's default, so a default never hides a real action.
      if (lalr != 0) {
        EXPECT_EQ(used, lalr) << g.name << ": state " << s << " on " << g.terminalName[t];
      } else {
        EXPECT_EQ(used, def) << g.name << ": state " << s << " on " << g.terminalName[t];
      }
    }
  }
}

TEST_P(LrTables, PackedGotosMatchEveryDefinedGoto) {
  const GrammarTables g = GetParam()();
  for (int s = 0; s < g.stateCount; ++s) {
    for (int n = 0; n < g.nonterminalCount; ++n) {
      const int expected = g.gotoState[s * g.nonterminalCount + n];
      // Negative entries mark undefined gotos, and only defined ones are checked.
      if (expected < 0) continue;
      // The slot must lie inside the packed table. ASSERT stops the test before gotoOf is asked
      // for an index outside it.
      const int i = g.packed.lrGotoBase[s] + n;
      ASSERT_GE(i, 0);
      ASSERT_LT(i, g.packed.tableSize);
      EXPECT_EQ(Lr::gotoOf(g.packed, s, n), expected) << g.name << ": state " << s << " on " << n;
    }
  }
}

// Every reduce the tables can make lands on a defined goto: walking back from a state that
// reduces by rule r over r's length reaches only states with a goto on r's nonterminal. (All
// transitions into a state carry the same symbol, so walking back along any transitions walks
// back along the rule's symbols.)
TEST_P(LrTables, EveryReduceFindsItsGoto) {
  const GrammarTables g = GetParam()();
  const int width = g.packed.endTerminal + 1;
  // reach[p][q]: a transition leads from p to q.
  std::vector<std::vector<bool>> reach(g.stateCount, std::vector<bool>(g.stateCount, false));
  for (int s = 0; s < g.stateCount; ++s) {
    for (int t = 1; t <= g.packed.endTerminal; ++t) {
      const int a = g.lalrAction[s * width + t];
      // A shift code is the target state plus one, so a = 1 leads to state 0.
      if (a >= 1) reach[s][a - 1] = true;
    }
    for (int n = 0; n < g.nonterminalCount; ++n) {
      const int to = g.gotoState[s * g.nonterminalCount + n];
      if (to >= 0) reach[s][to] = true;
    }
  }
  std::set<std::pair<int, int>> reduces;  // state, rule
  for (int s = 0; s < g.stateCount; ++s)
    for (int t = 1; t <= g.packed.endTerminal; ++t)
      if (g.action[s * width + t] <= -2) reduces.emplace(s, -g.action[s * width + t] - 1);
  ASSERT_FALSE(reduces.empty());
  for (auto [s, rule] : reduces) {
    {
      std::vector<bool> here(g.stateCount, false);
      here[s] = true;
      // Each round steps one transition backwards from every state in here. After ruleLength
      // rounds, here holds every state that can lie beneath the rule's right-hand side on the
      // stack. For a rule of length 0, here stays {s}.
      for (int k = 0; k < g.packed.ruleLength[rule]; ++k) {
        std::vector<bool> back(g.stateCount, false);
        for (int p = 0; p < g.stateCount; ++p)
          for (int q = 0; q < g.stateCount; ++q)
            if (here[q] && reach[p][q]) back[p] = true;
        here = back;
      }
      for (int p = 0; p < g.stateCount; ++p) {
        if (!here[p]) continue;
        // After popping the rule's symbols, the parser needs a goto from each uncovered state on
        // the rule's left-hand nonterminal.
        EXPECT_GE(g.gotoState[p * g.nonterminalCount + g.packed.ruleNonterminal[rule]], 0)
            << g.name << ": rule " << rule << " reduced in state " << s << " uncovers state " << p;
      }
    }
  }
}

TEST_P(LrTables, AcceptStandsOnlyInTheStartGotoOnEndOfInput) {
  const GrammarTables g = GetParam()();
  const int width = g.packed.endTerminal + 1;
  const int acceptState = g.gotoState[0];  // goto(0, start)
  // Fails on a missing goto (negative) and on a goto back to state 0.
  ASSERT_GT(acceptState, 0);
  for (int s = 0; s < g.stateCount; ++s) {
    for (int t = 1; t <= g.packed.endTerminal; ++t) {
      const int a = g.action[s * width + t];
      const bool isAccept = s == acceptState && t == g.packed.endTerminal;
      EXPECT_EQ(a == -1, isAccept) << g.name << ": state " << s << " on " << g.terminalName[t];
      // Positive codes are shifts, so end of input may only carry an error, accept or a reduce.
      if (t == g.packed.endTerminal) {
        EXPECT_LE(a, 0) << "end of input shifted in state " << s;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothGrammars, LrTables, ::testing::Values(&vokriTables, &mapTables));

// Pins the state and terminal counts of the generated tables.
TEST(LrTables, RobotGrammarHas78States) {
  EXPECT_EQ(VokriParser::plain::stateCount, 78);
  EXPECT_EQ(VokriParser::lrStateCount, 78);
  EXPECT_EQ(VokriParser::endTerminal, 27);
  EXPECT_EQ(MapParser::endTerminal, 7);
}

// --- the generator itself, on small grammars --------------------------------------------------

std::filesystem::path generatorPath() {
  // tests/language/test_lr_tables -> tools/vokri_lalrgen in the same build tree
  std::error_code ec;
  // /proc/self/exe exists on Linux. On failure an empty path is returned, and the generator test
  // then reports the generator as not found.
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return self.parent_path().parent_path().parent_path() / "tools" / "vokri_lalrgen";
}

struct GenResult {
  int status;
  std::string errors;
  std::string packed;
};

GenResult runGenerator(const std::string& grammar) {
  // The process id in the directory name keeps concurrently running test processes apart. The
  // directory is removed before returning.
  const auto dir =
      std::filesystem::temp_directory_path() / ("lalrgen_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream is flushed and closed at the end of this statement, before the generator
  // reads the file.
  std::ofstream(dir / "g.grammar") << grammar;
  // The generator's stderr goes to err.txt. q.h is written but not read back here.
  const std::string cmd = generatorPath().string() + " " + (dir / "g.grammar").string() + " " +
                          (dir / "p.h").string() + " " + (dir / "q.h").string() + " Test 2> " +
                          (dir / "err.txt").string();
  const int raw = std::system(cmd.c_str());
  // A process that did not exit normally maps to -1, which the tests treat like any nonzero
  // status.
  GenResult r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}, {}};
  std::stringstream errors, packed;
  errors << std::ifstream(dir / "err.txt").rdbuf();
  r.errors = errors.str();
  if (r.status == 0) {
    packed << std::ifstream(dir / "p.h").rdbuf();
    r.packed = packed.str();
  }
  std::filesystem::remove_all(dir);
  return r;
}

// An ambiguous expression grammar. Without precedence both operators give shift-reduce conflicts.
// The PRECEDENCE placeholder is replaced for each case.
const char* const kExpressionGrammar = R"(
%token 1 TPlus "+"
%token 2 TTimes "*"
%token 3 TNum
%end 4
PRECEDENCE
%nonterminal e
%%
1 e -> e "+" e
2 e -> e "*" e
3 e -> TNum
)";

std::string withPrecedence(const std::string& precedence) {
  std::string g = kExpressionGrammar;
  // 10 is the length of "PRECEDENCE".
  g.replace(g.find("PRECEDENCE"), 10, precedence);
  return g;
}

TEST(LalrGenerator, RefusesConflictsLeftAfterPrecedence) {
  ASSERT_TRUE(std::filesystem::exists(generatorPath()))
      << "generator not found at " << generatorPath();
  struct Case {
    const char* what;
    std::string grammar;
    const char* message;  // empty: the generator must succeed
  };
  // Ranking only "+" leaves the conflicts that involve "*". Ranking both operators, or declaring
  // them right-associative together, resolves every conflict.
  const Case cases[] = {
      {"no precedence", withPrecedence(""), "shift-reduce conflict"},
      {"only one operator ranked", withPrecedence("%left \"+\""), "shift-reduce conflict"},
      {"both ranked", withPrecedence("%left \"+\"\n%left \"*\""), ""},
      {"right associative", withPrecedence("%right \"+\" \"*\""), ""},
      {"reduce-reduce",
       "%token 1 TA \"a\"\n%end 2\n%nonterminal s x y\n%%\n1 s -> x\n2 s -> y\n3 x -> \"a\"\n"
       "4 y -> \"a\"\n",
       "reduce-reduce conflict"},
      {"rules out of order", "%token 1 TA\n%end 2\n%nonterminal s\n%%\n2 s -> TA\n", "rule"},
      {"end of input in a rule", "%token 1 TA\n%end 2\n%nonterminal s\n%%\n1 s -> TA $end\n",
       "unknown symbol"},
  };
  for (const Case& c : cases) {
    GenResult r = runGenerator(c.grammar);
    // Success cases must also produce a packed header that starts with the generator's banner
    // line.
    if (*c.message == '\0') {
      EXPECT_EQ(r.status, 0) << c.what << ": " << r.errors;
      EXPECT_EQ(r.packed.rfind("// Generated by vokri_lalrgen from ", 0), 0u) << c.what;
    } else {
      EXPECT_NE(r.status, 0) << c.what;
      EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.what << ": " << r.errors;
    }
  }
}

}  // namespace
