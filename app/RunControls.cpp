#include "app/RunControls.h"

#include <optional>
#include <utility>
#include <vector>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "app/Text.h"
#include "robot/Load.h"
#include "robot/Tick.h"

namespace Vokri {
namespace {

constexpr std::size_t kTrimAbove = 200;
constexpr std::size_t kKeepLines = 100;

// The slider runs from slow (1) on the left to fast (20) on the right.
int intervalForSpeed(int speed) {
  return (21 - speed) * 50;
}

// The whole text of the log is replaced, so that afterwards its value is exactly `text`; the
// toolkit's log target appends its later messages after it.
void setLogText(wxTextCtrl& logCtrl, const std::string& text) {
  logCtrl.Clear();
  logCtrl.WriteText(toWx(text));
}

// The full path the user chose, or nothing when the dialog was cancelled or closed. No
// wxFD_CHANGE_DIR: the relative folders maps/, programs/ and data/ must keep naming the same
// places.
std::optional<std::string> chooseFile(wxWindow* parent, const wxString& title,
                                      const wxString& folder, const wxString& wildcard) {
  wxFileDialog dialog(parent, title, folder, wxEmptyString, wildcard, wxFD_OPEN);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return fromWx(dialog.GetPath());
}

}  // namespace

wxString nextRunLabel(const wxString& label) {
  return label == wxS("Pause") ? wxString(wxS("Continue")) : wxString(wxS("Pause"));
}

// Each control flips from its own state; the label alone tells a paused run from a stopped one.
void toggleRun(wxTimer& stepTimer, wxButton& startButton, wxButton& stepButton) {
  startButton.SetLabel(nextRunLabel(startButton.GetLabel()));
  stepButton.Enable(!stepButton.IsEnabled());
  if (stepTimer.IsRunning()) {
    stepTimer.Stop();
  } else {
    stepTimer.Start(stepTimer.GetInterval(), wxTIMER_CONTINUOUS);
  }
}

void resetRunControls(wxButton& startButton, wxButton& stepButton, wxTimer& stepTimer) {
  startButton.SetLabel(wxS("Start"));
  stepButton.Enable();
  stepTimer.Stop();
}

void clearLog(wxTextCtrl& logCtrl) {
  setLogText(logCtrl, std::string());
}

std::string trimmedLogText(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    if (feed == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
  std::size_t first = 0;
  if (lines.size() > kTrimAbove) first = lines.size() - kKeepLines;
  std::string result;
  for (std::size_t i = first; i < lines.size(); ++i) {
    result.append(lines[i]);
    result.push_back('\n');
  }
  return result;
}

// Rewritten on every call, also when nothing is dropped, so a last line without a line feed
// always gains one.
void trimLog(wxTextCtrl& logCtrl) {
  setLogText(logCtrl, trimmedLogText(fromWx(logCtrl.GetValue())));
}

void onTick(wxTextCtrl& logCtrl, World::AreaVar& areaVar, World::RobotsVar& robotsVar,
            wxButton& startButton, wxButton& stepButton, wxTimer& stepTimer,
            const Repaint& repaint) {
  trimLog(logCtrl);
  // A tick that logs nothing means every program has finished: the run is over.
  if (!World::simulationTick(areaVar, robotsVar)) {
    resetRunControls(startButton, stepButton, stepTimer);
  }
  repaint();
}

void onSingleStep(wxTextCtrl& logCtrl, World::AreaVar& areaVar, World::RobotsVar& robotsVar,
                  const Repaint& repaint) {
  trimLog(logCtrl);
  World::simulationTick(areaVar, robotsVar);
  repaint();
}

// Also acts during a run, between two ticks; it never trims and never ends the run.
void onStepKey(World::AreaVar& areaVar, World::RobotsVar& robotsVar, const Repaint& repaint) {
  World::simulationTick(areaVar, robotsVar);
  repaint();
}

void onReset(wxTextCtrl& logCtrl, World::AreaVar& areaVar, World::RobotsVar& robotsVar,
             World::FilesVar& filesVar, wxButton& startButton, wxButton& stepButton,
             wxTimer& stepTimer, const Repaint& repaint) {
  clearLog(logCtrl);
  resetRunControls(startButton, stepButton, stepTimer);
  World::reloadWorld(areaVar, robotsVar, filesVar);
  repaint();
}

// wxTimer has no way to set an interval without starting it, so a stopped timer is started
// and stopped again at once: it keeps the interval for its next start.
void onSpeedChange(wxTimer& stepTimer, const wxSlider& speedSlider) {
  const int interval = intervalForSpeed(speedSlider.GetValue());
  if (stepTimer.IsRunning()) {
    stepTimer.Start(interval, wxTIMER_CONTINUOUS);
  } else {
    stepTimer.Start(interval, wxTIMER_CONTINUOUS);
    stepTimer.Stop();
  }
}

// A run goes on while the box is open: the timer is left alone.
void onAbout(wxWindow* mainWindow) {
  const wxString message =
      wxS("Version 1.0, December 2004\n\n"
          "Vokri the Robot, a playground for learning to program\n"
          "Written by the Vokri developers\n"
          "Built with wxWidgets");
  wxMessageDialog box(mainWindow, message, wxS("About Vokri the Robot"), wxOK | wxICON_INFORMATION);
  box.ShowModal();
}

void onExit(wxWindow* mainWindow) {
  mainWindow->Close(true);
}

// The run stops before the dialog opens, so no tick changes the world while the user chooses.
void onLoadMap(wxWindow* mainWindow, wxTextCtrl& logCtrl, World::AreaVar& areaVar,
               World::RobotsVar& robotsVar, World::FilesVar& filesVar, wxButton& startButton,
               wxButton& stepButton, wxTimer& stepTimer, const Repaint& repaint) {
  resetRunControls(startButton, stepButton, stepTimer);
  const std::optional<std::string> path =
      chooseFile(mainWindow, wxS("Load mapfile"), wxS("maps/"), wxS("Map file|*.map"));
  if (path) {
    clearLog(logCtrl);
    World::Area area = areaVar.get();
    area.mapfile = World::share(*path);
    areaVar.set(std::move(area));
    World::reloadWorld(areaVar, robotsVar, filesVar);
  }
  repaint();
}

void onLoadProgram(wxWindow* mainWindow, wxTextCtrl& logCtrl, World::AreaVar& areaVar,
                   World::RobotsVar& robotsVar, World::FilesVar& filesVar, wxButton& startButton,
                   wxButton& stepButton, wxTimer& stepTimer, const Repaint& repaint) {
  resetRunControls(startButton, stepButton, stepTimer);
  const std::optional<std::string> path =
      chooseFile(mainWindow, wxS("Load Vokri program"), wxS("programs/"), wxS("Vokri file|*.vk"));
  if (path) {
    clearLog(logCtrl);
    filesVar.set({*path});
    World::reloadWorld(areaVar, robotsVar, filesVar);
  }
  repaint();
}

}  // namespace Vokri
