#include "app/Vokri.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "app/MainWindow.h"
#include "app/StartUp.h"

namespace Vokri {
namespace {

[[noreturn]] void abortWith(std::string_view message) {
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
  std::exit(1);
}

class VokriApp : public wxApp {
 public:
  VokriApp(std::string mapPath, std::vector<std::string> programPaths)
      : m_mapPath(std::move(mapPath)), m_programPaths(std::move(programPaths)) {}

  // The command line is ours alone: the toolkit's own option parsing is not run.
  bool OnInit() override {
    wxInitAllImageHandlers();
    buildMainWindow(m_mapPath, m_programPaths);
    return true;
  }

 private:
  std::string m_mapPath;
  std::vector<std::string> m_programPaths;
};

}  // namespace

void vokriRun(const std::string& mapName, const std::vector<std::string>& programNames) {
  const std::string map = Main::mapPath(mapName);
  if (!Main::fileExists(map)) abortWith(Main::missingMapMessage(map));

  std::vector<std::string> programs;
  programs.reserve(programNames.size());
  for (const std::string& name : programNames)
    programs.push_back(Main::programPath(name));
  const Main::MissingFile missing = Main::firstMissingFile(programs);
  if (!missing.allPresent) abortWith(Main::missingProgramMessage(missing.path));

  // A learner's program must never pop up the toolkit's assertion dialogs or write to the
  // terminal; debug builds keep them for the developer.
  wxDISABLE_ASSERTS_IN_RELEASE_BUILD();

  // The toolkit sees only the program's name: map and program names are never its options.
  static char programName[] = "vokri";
  char* toolkitArgv[] = {programName, nullptr};
  int toolkitArgc = 1;
  // Until the window installs the log control, the toolkit's own complaints (no display, say)
  // go to the terminal rather than into a dialog that cannot be shown.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  wxApp::SetInstance(new VokriApp(map, std::move(programs)));
  // A toolkit that cannot start must not look like a normal end.
  if (wxEntry(toolkitArgc, toolkitArgv) != 0) std::exit(EXIT_FAILURE);
}

}  // namespace Vokri
