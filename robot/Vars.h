// Mutable holders for the window's world: the current Area, the robots and the program paths.
// The window owns them; ticks, resets and loads replace their contents as a whole.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "robot/World.h"

namespace World {

template <class T>
class Var {
 public:
  explicit Var(T value) : value_(std::move(value)) {}
  const T& get() const { return value_; }
  void set(T value) { value_ = std::move(value); }

 private:
  T value_;
};

using AreaVar = Var<Area>;
using RobotsVar = Var<Robots>;
using FilesVar = Var<std::vector<std::string>>;

}  // namespace World
