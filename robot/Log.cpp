/*
 * Keeps one shared sink in a function-local static, which setLogSink swaps out and logMessage
 * calls when set.
 */
#include "robot/Log.h"

#include <utility>

namespace World {
namespace {
LogSink& currentSink() {
  // Built on the first call, so it exists even when logging happens during static initialization.
  static LogSink sink;
  return sink;
}
}  // namespace

LogSink setLogSink(LogSink sink) { return std::exchange(currentSink(), std::move(sink)); }

void logMessage(std::string_view message) {
  if (const LogSink& sink = currentSink()) sink(message);
}

}  // namespace World
