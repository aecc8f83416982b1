// The generated scanner tables: the packed tables of both lexers against the plain automaton
// they were packed from, and the map automaton against the one the map tokens call for.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "MapScanTablesPlain.h"
#include "VokriScanTablesPlain.h"
#include "language/Scanner.h"

namespace {

// Pairs a lexer's packed tables with its plain 256-column transition matrix and accept codes, so
// both lexers go through identical checks.
struct Generated {
  std::string name;
  Scanner::DfaTables packed;
  int stateCount;
  int ruleCount;
  std::span<const std::int16_t[256]> plainNext;
  std::span<const std::int16_t> plainAccept;
};

std::vector<Generated> bothLexers() {
  return {
      {"robot programs",
       {VokriLexer::dfaBase, VokriLexer::dfaDefault, VokriLexer::dfaCheck, VokriLexer::dfaNext,
        VokriLexer::dfaAccept},
       VokriLexer::scanStateCount,
       VokriLexer::scanRuleCount,
       VokriLexer::plainNext,
       VokriLexer::plainAccept},
      {"map files",
       {MapLexer::dfaBase, MapLexer::dfaDefault, MapLexer::dfaCheck, MapLexer::dfaNext,
        MapLexer::dfaAccept},
       MapLexer::scanStateCount,
       MapLexer::scanRuleCount,
       MapLexer::plainNext,
       MapLexer::plainAccept},
  };
}

TEST(ScanTables, PackedTransitionsAreThePlainAutomaton) {
  for (const Generated& g : bothLexers()) {
    SCOPED_TRACE(g.name);
    ASSERT_EQ(g.packed.base.size(), static_cast<std::size_t>(g.stateCount));
    ASSERT_EQ(g.packed.defaults.size(), static_cast<std::size_t>(g.stateCount));
    ASSERT_EQ(g.packed.accept.size(), static_cast<std::size_t>(g.stateCount));
    ASSERT_EQ(g.plainNext.size(), static_cast<std::size_t>(g.stateCount));
    for (int s = 0; s < g.stateCount; ++s) {
      for (int c = 0; c < 256; ++c) {
        // Every state and every byte is compared, including bytes no token uses, so the packed
        // layout with its defaults must reproduce each cell of the plain matrix exactly.
        ASSERT_EQ(Scanner::transition(g.packed, s, static_cast<unsigned char>(c)),
                  g.plainNext[s][c])
            << "state " << s << ", byte " << c;
      }
      EXPECT_EQ(g.packed.accept[s], g.plainAccept[s]) << "state " << s;
    }
  }
}

TEST(ScanTables, PackedLayout) {
  for (const Generated& g : bothLexers()) {
    SCOPED_TRACE(g.name);
    const auto& t = g.packed;
    ASSERT_EQ(t.check.size(), t.next.size());
    for (int s = 0; s < g.stateCount; ++s) {
      // Every byte's slot lies inside the tables.
      EXPECT_GT(static_cast<std::int64_t>(t.check.size()), t.base[s] + 255) << "state " << s;
      // A default of -1 means the state has none, and any other default must name a real state.
      EXPECT_GE(t.defaults[s], -1);
      EXPECT_LT(t.defaults[s], g.stateCount);
    }
    for (std::size_t i = 0; i < t.check.size(); ++i) {
      EXPECT_GE(t.next[i], -1);
      EXPECT_LT(t.next[i], g.stateCount);
      // -1 marks a free slot that no row claims.
      if (t.check[i] == -1) continue;
      ASSERT_GE(t.check[i], 0) << "slot " << i;
      ASSERT_LE(t.check[i], 255) << "slot " << i;
      // A used slot belongs to the row of some state.
      bool owned = false;
      for (int s = 0; s < g.stateCount; ++s) {
        // A slot belongs to state s when base[s] plus the byte stored in check lands on it. A used
        // slot that no state reaches would be something no lookup ever reads.
        owned = owned || t.base[s] + t.check[i] == static_cast<std::int64_t>(i);
      }
      EXPECT_TRUE(owned) << "slot " << i;
    }
  }
}

TEST(ScanTables, AcceptCodes) {
  for (const Generated& g : bothLexers()) {
    SCOPED_TRACE(g.name);
    // The start state accepts nothing, so no token is empty.
    EXPECT_EQ(g.packed.accept[0], Scanner::acceptNone);
    std::vector<bool> ruleSeen(static_cast<std::size_t>(g.ruleCount), false);
    bool skipSeen = false;
    for (std::int16_t a : g.packed.accept) {
      // Non-negative codes name token rules. Negative codes must not fall below acceptSkip.
      ASSERT_GE(a, Scanner::acceptSkip);
      ASSERT_LT(a, g.ruleCount);
      if (a >= 0) ruleSeen[static_cast<std::size_t>(a)] = true;
      skipSeen = skipSeen || a == Scanner::acceptSkip;
    }
    // The skip and every rule must be accepted in some state, since a rule no state accepts could
    // never produce its token.
    EXPECT_TRUE(skipSeen);
    for (int r = 0; r < g.ruleCount; ++r)
      EXPECT_TRUE(ruleSeen[r]) << "rule " << r;
  }
}

// The map automaton as the map tokens describe it, state by state.
TEST(ScanTables, MapAutomatonIsTheExpectedOne) {
  using CharSet = std::bitset<256>;
  auto of = [](std::string_view chars) {
    CharSet set;
    for (unsigned char c : chars)
      set.set(c);
    return set;
  };
  const CharSet white = of(" \t\n\v\f\r");
  const CharSet digit = of("0123456789");
  // Comment bodies run up to, but not including, a line feed.
  const CharSet notLf = ~of("\n");
  using MapLexer::ScanRule;
  auto rule = [](ScanRule r) { return static_cast<std::int16_t>(r); };
  const std::int16_t none = MapLexer::scanAcceptNone;
  const std::int16_t skip = MapLexer::scanAcceptSkip;
  struct Row {
    std::int16_t accept;
    std::vector<std::pair<CharSet, int>> moves;
  };
  // Row 4 is a single "-" and accepts nothing. A second "-" leads to 2, and any further
  // non-line-feed byte leads to 3. Both 2 and 3 are skips, so "--" alone is already a complete
  // comment.
  const std::vector<Row> expected = {
      /* 0 */ {none,
               {{white, 1},
                {of("-"), 4},
                {of(";"), 5},
                {of(","), 6},
                {of("R"), 7},
                {of("I"), 8},
                {digit, 9},
                {of("("), 10},
                {of(")"), 11}}},
      /* 1 */ {skip, {{white, 1}}},
      /* 2 */ {skip, {{notLf, 3}}},
      /* 3 */ {skip, {{notLf, 3}}},
      /* 4 */ {none, {{of("-"), 2}}},
      /* 5 */ {rule(ScanRule::TBREAK), {}},
      /* 6 */ {rule(ScanRule::TComma), {}},
      /* 7 */ {rule(ScanRule::TRobot), {}},
      /* 8 */ {rule(ScanRule::TItem), {}},
      /* 9 */ {rule(ScanRule::TInt), {{digit, 9}}},
      /* 10 */ {rule(ScanRule::TBO), {}},
      /* 11 */ {rule(ScanRule::TBC), {}},
  };
  // Returns the target of the first set that contains c, or -1 when there is no move. The sets
  // within each row are disjoint, so their order does not matter.
  auto expectedNext = [&](int e, int c) {
    for (const auto& [set, target] : expected[e].moves) {
      if (set.test(static_cast<std::size_t>(c))) return target;
    }
    return -1;
  };
  ASSERT_EQ(MapLexer::scanStateCount, static_cast<int>(expected.size()));
  // Walk both automata from their start states; the pairing of states is forced and must be
  // one to one.
  std::vector<int> image(expected.size(), -1);
  std::vector<int> preimage(expected.size(), -1);
  std::vector<int> work = {0};
  image[0] = 0;
  preimage[0] = 0;
  while (!work.empty()) {
    const int e = work.back();
    work.pop_back();
    const int g = image[e];
    EXPECT_EQ(MapLexer::plainAccept[g], expected[e].accept) << "expected state " << e;
    for (int c = 0; c < 256; ++c) {
      const int en = expectedNext(e, c);
      const int gn = MapLexer::plainNext[g][c];
      if (en < 0) {
        ASSERT_EQ(gn, -1) << "expected state " << e << ", byte " << c;
        continue;
      }
      ASSERT_GE(gn, 0) << "expected state " << e << ", byte " << c;
      // The first visit fixes the pairing. The generated state must not already belong to another
      // expected state, which keeps the mapping one to one.
      if (image[en] < 0) {
        ASSERT_EQ(preimage[gn], -1) << "two expected states meet in state " << gn;
        image[en] = gn;
        preimage[gn] = en;
        work.push_back(en);
      } else {
        ASSERT_EQ(image[en], gn) << "expected state " << e << ", byte " << c;
      }
    }
  }
  // Every expected state must be reached. With equal state counts and a one-to-one mapping, the
  // generated automaton has no missing and no extra states.
  for (std::size_t e = 0; e < expected.size(); ++e)
    EXPECT_GE(image[e], 0) << "state " << e;
}

}  // namespace
