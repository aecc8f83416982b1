#include "app/MainWindow.h"

#include <utility>

#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/Board.h"
#include "app/LongLines.h"
#include "app/RunControls.h"
#include "app/Text.h"
#include "robot/Load.h"

namespace Vokri {
namespace {

constexpr long kFrameStyle =
    (wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN) & ~(wxMAXIMIZE_BOX | wxRESIZE_BORDER);
constexpr int kGap = 5;

// Takes the toolkit's log once the window and its control are gone.
class DiscardLog : public wxLog {
 protected:
  void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override {}
};

}  // namespace

void MainWindow::LogConnection::connect(wxTextCtrl* logCtrl) {
  m_target = new wxLogTextCtrl(logCtrl);
  delete wxLog::SetActiveTarget(m_target);
  // Logged text is data, never a format. Giant lines are cut while still bytes, so that no
  // full-length wide copy is ever made.
  m_previousSink = World::setLogSink(
      [](std::string_view message) { wxLogMessage("%s", toWx(shortenLongLines(message))); });
  m_connected = true;
}

MainWindow::LogConnection::~LogConnection() {
  if (!m_connected) return;
  World::setLogSink(std::move(m_previousSink));
  wxLog* active = wxLog::SetActiveTarget(nullptr);
  if (active == m_target) {
    delete active;
    active = new DiscardLog;
  }
  wxLog::SetActiveTarget(active);
}

MainWindow::MainWindow(const std::string& mapPath, const std::vector<std::string>& programPaths)
    : wxFrame(nullptr, wxID_ANY, "Vokri the Robot", wxDefaultPosition, wxDefaultSize, kFrameStyle) {
  // 1. The frame, shown at once.
  Show();
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));

  // 2.-3. The log, installed before the first world is loaded so that its messages come first.
  m_logCtrl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(500, 100),
                             wxTE_MULTILINE | wxHSCROLL);
  m_logCtrl->Enable();
  m_logConnection.connect(m_logCtrl);

  // 4.-7. The first world and the three variables that hold it.
  auto [area, robots] = World::loadWorld(mapPath, programPaths);
  m_areaVar = std::make_unique<World::AreaVar>(std::move(area));
  m_robotsVar = std::make_unique<World::RobotsVar>(std::move(robots));
  m_filesVar = std::make_unique<World::FilesVar>(programPaths);

  // 8. The board: an empty space of 501 x 376 as its layout gives it its size.
  m_boardPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL | wxCLIP_CHILDREN);
  m_boardPanel->SetFocus();
  m_boardPanel->SetBackgroundColour(*wxWHITE);
  auto* boardSpace = new wxBoxSizer(wxVERTICAL);
  boardSpace->Add(501, 376);
  m_boardPanel->SetSizer(boardSpace);
  boardSpace->SetSizeHints(m_boardPanel);
  // The paint handler draws every pixel through its own buffer.
  m_boardPanel->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_boardPanel->Bind(
      wxEVT_PAINT, [this](wxPaintEvent&) { onPaintBoard(m_boardPanel, *m_areaVar, *m_robotsVar); });
  const Repaint repaint = [this] { repaintBoard(); };

  // 9. The timer, stopped.
  m_timerHolder = std::make_unique<wxTimer>(m_boardPanel);
  m_stepTimer = m_timerHolder.get();
  // The timer has no setter for the interval alone: starting sets it, stopping keeps it.
  m_stepTimer->Start(250);
  m_stepTimer->Stop();

  // 10.-13. The buttons; Start is bound only after the menus.
  m_startButton = new wxButton(this, wxID_ANY, "Start");
  m_exitButton = new wxButton(this, wxID_ANY, "Exit");
  m_exitButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onExit(this); });
  m_stepButton = new wxButton(this, wxID_ANY, "Single Step");
  m_stepButton->Bind(wxEVT_BUTTON, [this, repaint](wxCommandEvent&) {
    onSingleStep(*m_logCtrl, *m_areaVar, *m_robotsVar, repaint);
  });
  m_resetButton = new wxButton(this, wxID_ANY, "Reset");
  m_resetButton->Bind(wxEVT_BUTTON, [this, repaint](wxCommandEvent&) {
    onReset(*m_logCtrl, *m_areaVar, *m_robotsVar, *m_filesVar, *m_startButton, *m_stepButton,
            *m_stepTimer, repaint);
  });

  // 14. The speed slider. GTK does not draw a slider only 20 pixels high (its content height
  // comes out negative), so it keeps its width and takes the height it needs.
  m_speedSlider =
      new wxSlider(this, wxID_ANY, 1, 1, 20, wxDefaultPosition, wxSize(100, -1), wxSL_HORIZONTAL);
  m_speedSlider->SetValue(15);

  // 15. The status field, placed at the end.
  const wxString statusText = "Welcome to Vokri !";

  // 16.-20. The File menu.
  auto* fileMenu = new wxMenu;
  const int loadMapId = fileMenu->Append(wxID_ANY, "Load &map\tCtrl+M")->GetId();
  Bind(
      wxEVT_MENU,
      [this, repaint](wxCommandEvent&) {
        onLoadMap(this, *m_logCtrl, *m_areaVar, *m_robotsVar, *m_filesVar, *m_startButton,
                  *m_stepButton, *m_stepTimer, repaint);
      },
      loadMapId);
  const int loadProgramId = fileMenu->Append(wxID_ANY, "Load &vokri\tCtrl+H")->GetId();
  Bind(
      wxEVT_MENU,
      [this, repaint](wxCommandEvent&) {
        onLoadProgram(this, *m_logCtrl, *m_areaVar, *m_robotsVar, *m_filesVar, *m_startButton,
                      *m_stepButton, *m_stepTimer, repaint);
      },
      loadProgramId);
  fileMenu->AppendSeparator();
  fileMenu->Append(wxID_EXIT, "&Quit\tCtrl+Q", "Quit Vokri");
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { onExit(this); }, wxID_EXIT);

  // 21.-22. The Help menu.
  auto* helpMenu = new wxMenu;
  const int aboutId = helpMenu->Append(wxID_ANY, "&About\tF1")->GetId();
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { onAbout(this); }, aboutId);

  // 23.-26. Start, the board's keys, the timer and the slider.
  m_startButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    toggleRun(*m_stepTimer, *m_startButton, *m_stepButton);
  });
  m_boardPanel->Bind(wxEVT_CHAR, [this, repaint](wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
      case 'p':
        toggleRun(*m_stepTimer, *m_startButton, *m_stepButton);
        break;
      case 's':
        onStepKey(*m_areaVar, *m_robotsVar, repaint);
        break;
      case 'q':
        onExit(this);
        break;
      default:
        event.Skip();
    }
  });
  m_boardPanel->Bind(wxEVT_TIMER, [this, repaint](wxTimerEvent&) {
    onTick(*m_logCtrl, *m_areaVar, *m_robotsVar, *m_startButton, *m_stepButton, *m_stepTimer,
           repaint);
  });
  m_speedSlider->Bind(wxEVT_SLIDER,
                      [this](wxCommandEvent&) { onSpeedChange(*m_stepTimer, *m_speedSlider); });

  // 27. Status bar, menu bar and layout.
  CreateStatusBar(1);
  SetStatusText(statusText);

  auto* menuBar = new wxMenuBar;
  menuBar->Append(fileMenu, "&File");
  menuBar->Append(helpMenu, "&Help");
  SetMenuBar(menuBar);

  auto* column = new wxFlexGridSizer(1, kGap, 0);
  column->Add(m_boardPanel, 0, wxALIGN_CENTER);
  column->Add(m_logCtrl, 0, wxALIGN_CENTER);
  auto* controls = new wxFlexGridSizer(1, 0, 0, kGap);
  controls->Add(m_startButton);
  controls->Add(m_stepButton);
  controls->Add(new wxStaticText(this, wxID_ANY, "Speed:"), 0, wxALIGN_CENTER);
  controls->Add(m_speedSlider, 0, wxALIGN_CENTER);
  controls->Add(m_resetButton);
  controls->Add(m_exitButton);
  column->Add(controls, 0, wxALIGN_CENTER);
  SetSizer(column);
  column->SetSizeHints(this);
}

void MainWindow::repaintBoard() {
  m_boardPanel->Refresh();
}

MainWindow* buildMainWindow(const std::string& mapPath,
                            const std::vector<std::string>& programPaths) {
  return new MainWindow(mapPath, programPaths);
}

}  // namespace Vokri
