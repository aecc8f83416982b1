// The result of every scan and parse: the value asked for, or the text of an error.
//
// Lexers and parsers never throw and never log; they hand a LexE to the loader, which
// decides what a failure means. A chain of bindE steps stops at its first Failed and passes
// that message on unchanged.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace ErrorMonad {

template <class T>
struct Ok {
  T value;
};

struct Failed {
  std::string message;
};

template <class T>
using LexE = std::variant<Ok<T>, Failed>;

template <class T>
LexE<T> failE(std::string message) {
  return Failed{std::move(message)};
}

template <class T>
bool isOk(const LexE<T>& result) {
  return std::holds_alternative<Ok<T>>(result);
}

template <class T>
const T& okValue(const LexE<T>& result) {
  return std::get<Ok<T>>(result).value;
}

template <class T>
T& okValue(LexE<T>& result) {
  return std::get<Ok<T>>(result).value;
}

template <class T>
const std::string& failedMessage(const LexE<T>& result) {
  return std::get<Failed>(result).message;
}

// Passes the value of an Ok on to the continuation; a Failed comes back as it is and the
// continuation is never called.
template <class T, class F>
auto bindE(LexE<T> first, F&& continuation) -> std::invoke_result_t<F, T&&> {
  if (auto* ok = std::get_if<Ok<T>>(&first)) {
    return std::forward<F>(continuation)(std::move(ok->value));
  }
  return std::get<Failed>(std::move(first));
}

// Drops the value of an Ok and gives the second result; a Failed wins and the second result is
// not looked at.
template <class A, class B>
LexE<B> thenE(LexE<A> first, LexE<B> second) {
  if (auto* failed = std::get_if<Failed>(&first)) {
    return std::move(*failed);
  }
  return second;
}

}  // namespace ErrorMonad
