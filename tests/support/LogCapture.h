// Collects every message the core logs while it lives, and puts the previous sink back after.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "robot/Log.h"

class LogCapture {
 public:
  LogCapture()
      : previous_(
            World::setLogSink([this](std::string_view message) { lines.emplace_back(message); })) {}
  ~LogCapture() { World::setLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines;

 private:
  World::LogSink previous_;
};
