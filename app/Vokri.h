// Running the program: the start-up checks, then the toolkit with the main window.
#pragma once

#include <string>
#include <vector>

namespace Vokri {

// Tests the map path and then every program path; on the first missing file prints its message
// on standard output and ends the process with status 1 before the toolkit starts. Otherwise
// runs the main window and returns once it has been closed.
void vokriRun(const std::string& mapName, const std::vector<std::string>& programNames);

}  // namespace Vokri
