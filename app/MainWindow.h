// The one main window: log, board, timer, buttons, speed slider, status bar and menus, and the
// three variables that hold the world while the window lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "robot/Log.h"
#include "robot/Vars.h"

namespace Vokri {

class MainWindow : public wxFrame {
 public:
  // Builds the whole window in the documented order, loading the first world after the log
  // target is installed, so that loading errors are the first lines of the log.
  MainWindow(const std::string& mapPath, const std::vector<std::string>& programPaths);

  wxTextCtrl* logCtrl() const { return m_logCtrl; }
  wxPanel* boardPanel() const { return m_boardPanel; }
  wxTimer* stepTimer() const { return m_stepTimer; }
  wxButton* startButton() const { return m_startButton; }
  wxButton* exitButton() const { return m_exitButton; }
  wxButton* stepButton() const { return m_stepButton; }
  wxButton* resetButton() const { return m_resetButton; }
  wxSlider* speedSlider() const { return m_speedSlider; }

  World::AreaVar& areaVar() { return *m_areaVar; }
  World::RobotsVar& robotsVar() { return *m_robotsVar; }
  World::FilesVar& filesVar() { return *m_filesVar; }

  // Asks the toolkit to redraw the whole board.
  void repaintBoard();

 private:
  // Connects the core's log and the toolkit's log to logCtrl, and takes both away again before
  // the control is destroyed, so that nothing is ever written into a dead control.
  class LogConnection {
   public:
    LogConnection() = default;
    LogConnection(const LogConnection&) = delete;
    LogConnection& operator=(const LogConnection&) = delete;
    ~LogConnection();
    void connect(wxTextCtrl* logCtrl);

   private:
    wxLog* m_target = nullptr;
    World::LogSink m_previousSink;
    bool m_connected = false;
  };

  LogConnection m_logConnection;
  // The panel only receives the timer's events; the window deletes the timer with itself.
  std::unique_ptr<wxTimer> m_timerHolder;
  wxTextCtrl* m_logCtrl = nullptr;
  std::unique_ptr<World::AreaVar> m_areaVar;
  std::unique_ptr<World::RobotsVar> m_robotsVar;
  std::unique_ptr<World::FilesVar> m_filesVar;
  wxPanel* m_boardPanel = nullptr;
  wxTimer* m_stepTimer = nullptr;
  wxButton* m_startButton = nullptr;
  wxButton* m_exitButton = nullptr;
  wxButton* m_stepButton = nullptr;
  wxButton* m_resetButton = nullptr;
  wxSlider* m_speedSlider = nullptr;
};

// Creates and shows the main window; the toolkit owns it from then on.
MainWindow* buildMainWindow(const std::string& mapPath,
                            const std::vector<std::string>& programPaths);

}  // namespace Vokri
