// The core's log: every message about loading and running goes through logMessage, and the
// window connects the sink to the toolkit's log. Without a sink, messages are dropped.
#pragma once

#include <functional>
#include <string_view>

namespace World {

using LogSink = std::function<void(std::string_view message)>;

// Installs `sink` and returns the one it replaces.
LogSink setLogSink(LogSink sink);

void logMessage(std::string_view message);

}  // namespace World
