// A stack that keeps its first N entries in place and spills to the heap only beyond them: the
// explicit stacks that replace recursion over trees are nearly always shallow, so the usual walk
// allocates nothing, while a tree nested 100 000 deep still costs no machine stack.
#pragma once

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace VokriParser {

template <class T, std::size_t N>
class InlineStack {
 public:
  bool empty() const { return size_ == 0; }
  void push(T value) {
    if (size_ < N) {
      inline_[size_] = std::move(value);
    } else {
      spill_.push_back(std::move(value));
    }
    ++size_;
  }
  T pop() {
    --size_;
    if (size_ < N) return std::move(inline_[size_]);
    T value = std::move(spill_.back());
    spill_.pop_back();
    return value;
  }

 private:
  std::array<T, N> inline_{};
  std::vector<T> spill_;
  std::size_t size_ = 0;
};

}  // namespace VokriParser
