/*
 * Checks the error monad's combinators on small values. bindE hands an Ok value to a continuation
 * and returns whatever that continuation produces. A Failed value passes through with its message
 * unchanged, and the continuation never runs. thenE returns its second argument only when the
 * first is Ok. In a chain of binds the earliest failure stops everything, so its message is the
 * one reported.
 */
#include "language/ErrorMonad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ErrorMonad::bindE;
using ErrorMonad::failE;
using ErrorMonad::Failed;
using ErrorMonad::LexE;
using ErrorMonad::Ok;
using ErrorMonad::thenE;

TEST(ErrorMonad, BindPassesTheValueOn) {
  LexE<int> start = Ok<int>{20};
  LexE<std::string> result = bindE(
      start, [](int v) -> LexE<std::string> { return Ok<std::string>{std::to_string(v + 1)}; });
  ASSERT_TRUE(ErrorMonad::isOk(result));
  EXPECT_EQ(ErrorMonad::okValue(result), "21");
}

// The captured flag shows that the continuation is never entered, not merely that its result is
// thrown away.
TEST(ErrorMonad, BindOnFailedKeepsTheMessageAndSkipsTheContinuation) {
  bool called = false;
  LexE<std::string> result = bindE(LexE<int>(Failed{"lexical error in line 2, column 5"}),
                                   [&called](int) -> LexE<std::string> {
                                     called = true;
                                     return Ok<std::string>{"never"};
                                   });
  EXPECT_FALSE(called);
  ASSERT_FALSE(ErrorMonad::isOk(result));
  EXPECT_EQ(ErrorMonad::failedMessage(result), "lexical error in line 2, column 5");
}

TEST(ErrorMonad, BindMovesTheValueIntoTheContinuation) {
  LexE<std::vector<int>> start = Ok<std::vector<int>>{{1, 2, 3}};
  // The buffer address is taken before the move. If the vector were copied into the continuation
  // instead of moved, the continuation would see a new buffer and the two pointers would differ.
  const int* data = ErrorMonad::okValue(start).data();
  LexE<const int*> result = bindE(std::move(start), [](std::vector<int>&& v) -> LexE<const int*> {
    std::vector<int> kept = std::move(v);
    return Ok<const int*>{kept.data()};
  });
  EXPECT_EQ(ErrorMonad::okValue(result), data);
}

TEST(ErrorMonad, ThenDropsTheFirstValueButNotItsFailure) {
  LexE<int> ok = Ok<int>{1};
  LexE<std::string> second = Ok<std::string>{"second"};
  EXPECT_EQ(ErrorMonad::okValue(thenE(ok, second)), "second");

  LexE<std::string> secondFailed = failE<std::string>("second failure");
  EXPECT_EQ(ErrorMonad::failedMessage(thenE(ok, secondFailed)), "second failure");
  EXPECT_EQ(ErrorMonad::failedMessage(thenE(failE<int>("first failure"), second)), "first failure");
}

TEST(ErrorMonad, TheFirstFailureOfAChainWins) {
  auto step = [](int v) -> LexE<int> {
    // Values 0 and 1 succeed, and the first value of 2 or more fails.
    if (v >= 2) return Failed{"failed at " + std::to_string(v)};
    return Ok<int>{v + 1};
  };
  // Trace: step(0) gives 1, step(1) gives 2, and step(2) fails with "failed at 2". The fourth step
  // is skipped, so that message survives.
  LexE<int> result = bindE(bindE(bindE(bindE(LexE<int>(Ok<int>{0}), step), step), step), step);
  ASSERT_FALSE(ErrorMonad::isOk(result));
  EXPECT_EQ(ErrorMonad::failedMessage(result), "failed at 2");
  // Both arguments fail, and thenE reports the first one.
  EXPECT_EQ(ErrorMonad::failedMessage(thenE(failE<int>("one"), failE<int>("two"))), "one");
}

}  // namespace
