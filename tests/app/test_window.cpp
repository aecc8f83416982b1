// The main window as start-up builds it, in a real window on the test display: its widgets,
// layout, menus, focus, timer, log and the wiring of its events.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "app/MainWindow.h"
#include "robot/Load.h"
#include "robot/Log.h"

namespace fs = std::filesystem;
using Vokri::MainWindow;

namespace {

// Runs the event loop until `done` holds or the time is up; true when it holds.
bool yieldUntil(const std::function<bool()>& done, int milliseconds = 3000) {
  // The deadline is fixed once, before the first check, so time spent handling events also counts
  // against the budget. With a `done` that already holds, the function returns true without
  // yielding at all.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done()) {
    // Timing out is tested only after `done` has failed, so the condition gets one last check
    // after the final yield before the function gives up.
    if (std::chrono::steady_clock::now() > deadline) return false;
    // With `onlyIfNeeded` set, a call made while the application is already yielding returns at
    // once instead of nesting a second yield.
    wxTheApp->Yield(true);
    // A short sleep keeps the loop from spinning at full speed while it waits on the display.
    wxMilliSleep(5);
  }
  return true;
}

// Whether GTK lets the user resize the frame, asked of the GTK that the toolkit has loaded.
bool gtkResizable(wxWindow& frame) {
  using Query = int (*)(void*);
  // `RTLD_DEFAULT` searches every object already loaded into the process, so the test needs no
  // link against GTK. The symbol is cast to the GTK signature: a window pointer in, a boolean as
  // an int out.
  const auto query = reinterpret_cast<Query>(::dlsym(RTLD_DEFAULT, "gtk_window_get_resizable"));
  if (query == nullptr) throw std::runtime_error("GTK is not loaded");
  // On wxGTK the handle of a frame is its GTK widget, which is what the GTK query expects.
  return query(frame.GetHandle()) != 0;
}

// The predicate never holds, so this always runs the event loop for the full 300 ms and ignores
// the result. That gives sizing, showing and painting events time to arrive before a test measures
// anything.
void settle() {
  yieldUntil([] { return false; }, 300);
}

// Builds windows in a scratch working folder with maps/, programs/ and data/; the window is
// destroyed and the folder removed afterwards. Time stamps are left out of the log so that its
// text can be compared exactly.
class WindowTest : public testing::Test {
 protected:
  // Each test gets a fresh folder and an unchanged process state. Everything done here is undone
  // in reverse in `TearDown`.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vokri-window-XXXXXX").string();
    // `mkdtemp` replaces the trailing XXXXXX in place, which is why `pattern` is a writable string
    // and not a literal. `ASSERT` ends the test before any work is done in an unknown folder.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    fs::create_directories(m_root / "maps");
    fs::create_directories(m_root / "programs");
    // When `VOKRI_SOURCE_DIR` names a source tree that has a data folder, that folder is copied in
    // so the window finds its files. Otherwise an empty data folder stands in.
    const char* source = std::getenv("VOKRI_SOURCE_DIR");
    if (source != nullptr && fs::is_directory(fs::path(source) / "data")) {
      fs::copy(fs::path(source) / "data", m_root / "data", fs::copy_options::recursive);
    } else {
      fs::create_directories(m_root / "data");
    }
    // The old directory is saved first; then the process moves into the scratch folder, so
    // relative paths such as "maps/one.map" resolve there.
    m_oldDir = fs::current_path();
    fs::current_path(m_root);
    // The previous timestamp format is saved so `TearDown` can restore it after log lines are
    // compared without times.
    m_oldTimestamp = wxLog::GetTimestamp();
    wxLog::DisableTimestamp();

    // These fixtures are what the tests rely on: one.map holds one robot line and two.map holds
    // two, while walk.vk is a one-line program.
    file("maps/one.map", "R (0, 0, 1)\n");
    file("maps/two.map", "R (0, 0, 1)\nR (45, 0, 2)\n");
    file("programs/walk.vk", "main = go_forward\n");
  }

  // The window is destroyed first, while its log control still exists; the timestamp and the
  // working directory come back after that. The directory is restored before the folder is
  // removed, so the process is never left inside a deleted directory.
  void TearDown() override {
    closeWindow();
    wxLog::SetTimestamp(m_oldTimestamp);
    fs::current_path(m_oldDir);
    // This `remove_all` overload reports failure in `ignored` instead of throwing from `TearDown`.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }

  void file(const std::string& relative, const std::string& text) {
    // The temporary stream is opened in binary, so bytes are written exactly with no newline
    // translation. The stream closes at the end of the statement, so the file is complete before
    // any window loads it.
    std::ofstream(m_root / relative, std::ios::binary) << text;
  }

  MainWindow& build(const std::string& map, const std::vector<std::string>& programs) {
    // Any earlier window is closed first, so a fixture never holds more than one window, and
    // `m_window` always refers to the newest one.
    closeWindow();
    m_window = Vokri::buildMainWindow(map, programs);
    return *m_window;
  }

  // Destroys the window as the toolkit does after a close, and waits until it is gone.
  void closeWindow() {
    // `Destroy` on a top-level window only schedules deletion for idle time. The weak reference
    // turns null once the window is really deleted, which is what the loop waits for.
    if (m_window == nullptr) return;
    m_window->Destroy();
    EXPECT_TRUE(yieldUntil([this] { return m_window == nullptr; }));
  }

  fs::path m_root;
  fs::path m_oldDir;
  wxString m_oldTimestamp;
  // `wxWeakRef` clears itself when the window is deleted; `closeWindow`, the closing test and
  // `build` all depend on that.
  wxWeakRef<MainWindow> m_window;
};

std::string logText(const MainWindow& window) {
  // `utf8_string` turns the control's text back into bytes, so it can be compared with the
  // `std::string` the core writes.
  return window.logCtrl()->GetValue().utf8_string();
}

// What loading logs for these paths, caught through the core's own sink.
std::string loadingLog(const std::string& map, const std::vector<std::string>& programs) {
  std::string text;
  // The sink appends each message plus a newline, the same line form the window's log shows. It
  // holds `text` by reference, so it is replaced again before `text` leaves scope.
  World::LogSink previous = World::setLogSink([&text](std::string_view message) {
    text += message;
    text += '\n';
  });
  World::loadWorld(map, programs);
  // Putting the previous sink back leaves any sink a live window installed as it was.
  World::setLogSink(std::move(previous));
  return text;
}

TEST_F(WindowTest, ShowsTitleLabelsAndStatusText) {
  MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
  EXPECT_TRUE(window.IsShown());
  EXPECT_EQ(window.GetTitle(), "Vokri the Robot");
  EXPECT_EQ(window.startButton()->GetLabel(), "Start");
  EXPECT_EQ(window.stepButton()->GetLabel(), "Single Step");
  EXPECT_EQ(window.resetButton()->GetLabel(), "Reset");
  EXPECT_EQ(window.exitButton()->GetLabel(), "Exit");
  EXPECT_TRUE(window.stepButton()->IsEnabled());
  for (wxWindow* child : std::vector<wxWindow*>{
           window.logCtrl(), window.boardPanel(), window.startButton(), window.stepButton(),
           window.resetButton(), window.exitButton(), window.speedSlider()}) {
    // Every control is parented directly to the frame, with no intermediate panel.
    EXPECT_EQ(child->GetParent(), &window);
  }
  ASSERT_NE(window.GetStatusBar(), nullptr);
  EXPECT_EQ(window.GetStatusBar()->GetFieldsCount(), 1);
  EXPECT_EQ(window.GetStatusBar()->GetStatusText(0), "Welcome to Vokri !");
  EXPECT_EQ(window.GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
  EXPECT_EQ(window.boardPanel()->GetBackgroundColour(), *wxWHITE);
}

TEST_F(WindowTest, CanNeitherBeResizedNorMaximised) {
  MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
  const long style = window.GetWindowStyleFlag();
  EXPECT_EQ(style & wxRESIZE_BORDER, 0);
  EXPECT_EQ(style & wxMAXIMIZE_BOX, 0);
  for (long kept : {wxCAPTION, wxSYSTEM_MENU, wxMINIMIZE_BOX, wxCLOSE_BOX, wxCLIP_CHILDREN}) {
    EXPECT_EQ(style & kept, kept) << "style bit " << kept;
  }
  // GTK itself is asked, because the style bits alone do not show whether the native window was
  // made fixed-size.
  EXPECT_FALSE(gtkResizable(window));
  // Sizes arrive from the display after showing, so the comparison waits until they have settled.
  settle();
  // Fitted to the layout: the client area is the least the layout needs.
  EXPECT_EQ(window.GetClientSize(), window.GetSizer()->GetMinSize());
}

TEST_F(WindowTest, LaysOutBoardLogAndControlsInACentredColumn) {
  MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
  settle();
  wxPanel* board = window.boardPanel();
  wxTextCtrl* log = window.logCtrl();
  // The board's size and its minimum size are both 501 by 376, so the layout cannot shrink it.
  EXPECT_EQ(board->GetSize(), wxSize(501, 376));
  EXPECT_EQ(board->GetMinSize(), wxSize(501, 376));
  EXPECT_EQ(log->GetSize(), wxSize(500, 100));
  EXPECT_TRUE(log->IsMultiLine());
  EXPECT_TRUE(log->IsEditable());
  EXPECT_TRUE(log->IsEnabled());
  EXPECT_TRUE(log->HasFlag(wxHSCROLL));
  EXPECT_TRUE(board->HasFlag(wxTAB_TRAVERSAL));

  // The column: board, log, the row of controls, 5 pixels apart, each centred.
  auto* column = dynamic_cast<wxFlexGridSizer*>(window.GetSizer());
  // The cast yields null if the frame's sizer is of any other type, and the test stops there.
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->GetCols(), 1);
  EXPECT_EQ(column->GetVGap(), 5);
  ASSERT_EQ(column->GetItemCount(), 3u);
  EXPECT_EQ(column->GetItem(size_t{0})->GetWindow(), board);
  EXPECT_EQ(column->GetItem(size_t{1})->GetWindow(), log);
  auto* row = dynamic_cast<wxFlexGridSizer*>(column->GetItem(size_t{2})->GetSizer());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetRows(), 1);
  EXPECT_EQ(row->GetHGap(), 5);

  const int width = window.GetClientSize().x;
  // Horizontal centring in a 600-pixel-wide client puts the board at x 49 and the log at x 50.
  // Integer division drops the odd pixel.
  EXPECT_EQ(board->GetPosition(), wxPoint((width - 501) / 2, 0));
  EXPECT_EQ(log->GetPosition(), wxPoint((width - 500) / 2, 376 + 5));
  const wxPoint rowAt = column->GetItem(size_t{2})->GetPosition();
  const wxSize rowSize = row->GetSize();
  // Worked offsets: the log starts at 376 + 5 = 381 and the row at 381 + 100 + 5 = 486.
  EXPECT_EQ(rowAt.y, 376 + 5 + 100 + 5);
  EXPECT_EQ(rowAt.x, (width - rowSize.x) / 2);
  // The client height ends exactly at the bottom of the row, so there is nothing below the
  // controls.
  EXPECT_EQ(window.GetClientSize().y, rowAt.y + rowSize.y);

  // The row, left to right, 5 pixels apart: buttons at the top of the row, label and slider
  // centred in its height.
  ASSERT_EQ(row->GetItemCount(), 6u);
  // The label has no accessor on the window, so it is reached through its position in the row
  // sizer.
  auto* label = dynamic_cast<wxStaticText*>(row->GetItem(size_t{2})->GetWindow());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetLabel(), "Speed:");
  EXPECT_EQ(label->GetParent(), &window);
  const std::vector<wxWindow*> order = {
      window.startButton(), window.stepButton(),  label,
      window.speedSlider(), window.resetButton(), window.exitButton()};
  const std::vector<bool> centred = {false, false, true, true, false, false};
  int x = rowAt.x;
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i]->GetLabel());
    EXPECT_EQ(row->GetItem(i)->GetWindow(), order[i]);
    const wxRect r = order[i]->GetRect();
    EXPECT_EQ(r.x, x);
    // The centred offset is rounded down; for example, a 34-pixel row with a 17-pixel label gives
    // 486 + 8.
    const int y = centred[i] ? rowAt.y + (rowSize.y - r.height) / 2 : rowAt.y;
    EXPECT_EQ(r.y, y);
    // `GetRight` is x + width - 1, so a control at x 10 that is 80 wide ends at 89 and the next
    // one starts at 95.
    x = r.GetRight() + 1 + 5;
  }
}

TEST_F(WindowTest, SliderRunsFromOneToTwentyAtFifteenAndIsUsable) {
  MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
  settle();
  wxSlider* slider = window.speedSlider();
  EXPECT_EQ(slider->GetMin(), 1);
  EXPECT_EQ(slider->GetMax(), 20);
  EXPECT_EQ(slider->GetValue(), 15);
  EXPECT_TRUE(slider->HasFlag(wxSL_HORIZONTAL));
  // `HasFlag` with a combined mask is true if any of the bits is set, so false means neither label
  // style is present.
  EXPECT_FALSE(slider->HasFlag(wxSL_VALUE_LABEL | wxSL_MIN_MAX_LABELS));
  EXPECT_TRUE(slider->IsShownOnScreen());
  // Twenty pixels are too few for GTK to draw a slider at all.
  EXPECT_EQ(slider->GetSize().x, 100);
  // The height may exceed the slider's best height but never fall short of it.
  EXPECT_GE(slider->GetSize().y, slider->GetBestSize().y);
}

// Captures what the process writes to its standard output and error while it is in scope.
class TerminalCapture {
 public:
  TerminalCapture() {
    for (int i = 0; i < 2; ++i) {
      // C stdio buffers are flushed before redirecting, so output written earlier is not counted
      // as captured.
      std::fflush(i == 0 ? stdout : stderr);
      std::FILE* file = std::tmpfile();
      if (file == nullptr) throw std::runtime_error("tmpfile failed");
      m_files[i] = file;
      // The original descriptor is kept so `restore` can put it back. `dup2` then points
      // descriptor 1 or 2 at the temporary file, catching writes from any library that writes to
      // the descriptor directly.
      m_saved[i] = ::dup(kStreams[i]);
      ::dup2(::fileno(file), kStreams[i]);
    }
  }
  // The destructor restores the terminal even when an `ASSERT` leaves the test early.
  ~TerminalCapture() { restore(); }
  TerminalCapture(const TerminalCapture&) = delete;
  TerminalCapture& operator=(const TerminalCapture&) = delete;

  // Ends the capture; the text written to standard output and then to standard error.
  std::pair<std::string, std::string> restore() {
    std::string text[2];
    for (int i = 0; i < 2; ++i) {
      // A stream already restored has a null file, so a second call (such as the destructor's
      // after an explicit `restore`) does nothing.
      if (m_files[i] == nullptr) continue;
      // Text still buffered by stdio is flushed into the file before the descriptor is switched
      // back.
      std::fflush(i == 0 ? stdout : stderr);
      ::dup2(m_saved[i], kStreams[i]);
      ::close(m_saved[i]);
      // Writes through the duplicated descriptor left the shared offset at the end of the file, so
      // reading starts from the beginning again.
      std::rewind(m_files[i]);
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, m_files[i])) > 0)
        text[i].append(buffer, n);
      std::fclose(m_files[i]);
      m_files[i] = nullptr;
    }
    return {text[0], text[1]};
  }

 private:
  // Index 0 is standard output and index 1 is standard error, the same order `restore` returns
  // them in.
  static constexpr int kStreams[2] = {STDOUT_FILENO, STDERR_FILENO};
  std::FILE* m_files[2] = {nullptr, nullptr};
  int m_saved[2] = {-1, -1};
};

TEST_F(WindowTest, BuildingAndShowingWritesNothingToTheTerminal) {
  TerminalCapture capture;
  MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
  settle();
  // The board is repainted after showing, so drawing code also runs while output is captured.
  window.repaintBoard();
  settle();
  const auto [out, err] = capture.restore();
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

TEST_F(WindowTest, MenusCarryLabelsAcceleratorsAndHelp) {
  MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
  wxMenuBar* bar = window.GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 2u);
  EXPECT_EQ(bar->GetMenuLabel(0), "&File");
  EXPECT_EQ(bar->GetMenuLabel(1), "&Help");

  const struct {
    std::size_t menu;
    std::size_t position;
    const char* label;  // nullptr for the separator
    const char* accel;
    const char* help;
  } items[] = {
      {0, 0, "Load &map\tCtrl+M", "Ctrl+M", ""},
      {0, 1, "Load &vokri\tCtrl+H", "Ctrl+H", ""},
      {0, 2, nullptr, nullptr, nullptr},
      {0, 3, "&Quit\tCtrl+Q", "Ctrl+Q", "Quit Vokri"},
      {1, 0, "&About\tF1", "F1", ""},
  };
  // The expected item counts come from the table itself: four items in File, separator included,
  // and one in Help.
  std::size_t count[2] = {0, 0};
  for (const auto& row : items)
    ++count[row.menu];
  for (std::size_t m = 0; m < 2; ++m)
    EXPECT_EQ(bar->GetMenu(m)->GetMenuItemCount(), count[m]);
  for (const auto& row : items) {
    wxMenuItem* item = bar->GetMenu(row.menu)->FindItemByPosition(row.position);
    ASSERT_NE(item, nullptr);
    if (row.label == nullptr) {
      EXPECT_TRUE(item->IsSeparator());
      continue;
    }
    SCOPED_TRACE(row.label);
    EXPECT_EQ(item->GetItemLabel(), row.label);
    // `GetAccel` returns a new entry owned by the caller, hence the `unique_ptr`.
    const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    ASSERT_NE(accel, nullptr);
    EXPECT_EQ(accel->ToString(), row.accel);
    EXPECT_EQ(item->GetHelp(), row.help);
  }
  // Quit carries the stock exit id, which `choose` sends in the closing test.
  EXPECT_EQ(bar->GetMenu(0)->FindItemByPosition(3)->GetId(), wxID_EXIT);
}

TEST_F(WindowTest, BoardHasTheKeyboardFocusOnceShown) {
  MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
  // The board gets the focus only after the window is shown and events have run, so the test polls
  // instead of checking once.
  EXPECT_TRUE(yieldUntil([&window] { return wxWindow::FindFocus() == window.boardPanel(); }));
}

TEST_F(WindowTest, TimerOfTheBoardIsStoppedAt250Milliseconds) {
  MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
  settle();
  EXPECT_FALSE(window.stepTimer()->IsRunning());
  EXPECT_EQ(window.stepTimer()->GetInterval(), 250);
  // The timer is owned by the board panel, so its ticks are delivered to the panel's handlers.
  EXPECT_EQ(window.stepTimer()->GetOwner(), window.boardPanel());
}

TEST_F(WindowTest, VariablesHoldTheLoadedWorldAndTheProgramPaths) {
  // Two robots in the map but one program: the world has one robot, running that program.
  MainWindow& window = build("maps/two.map", {"programs/walk.vk"});
  // The map holds two robots but only one program is given, so exactly one robot is loaded, and
  // these files log nothing.
  EXPECT_EQ(*window.areaVar().get().mapfile, "maps/two.map");
  ASSERT_EQ(window.robotsVar().get().size(), 1u);
  EXPECT_EQ(*window.robotsVar().get()[0].file, "programs/walk.vk");
  EXPECT_EQ(window.filesVar().get(), std::vector<std::string>{"programs/walk.vk"});
  EXPECT_EQ(logText(window), "");
}

TEST_F(WindowTest, StartUpLoadingMessagesAreTheFirstLinesOfTheLog) {
  file("maps/norobot.map", "I (5, 2)\n(0, 1)\n");
  file("programs/bad.vk", "main = (go_forward\n");
  file("maps/badmap.map", "R (0, 0\n");
  const struct {
    std::string map;
    std::vector<std::string> programs;
  } cases[] = {
      {"maps/norobot.map", {"programs/bad.vk"}},
      {"maps/badmap.map", {"programs/walk.vk", "programs/bad.vk"}},
      {"maps/norobot.map", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    // The expected text is whatever the core's own sink receives for the same files. The `ASSERT`
    // makes sure every case really produces a message.
    const std::string expected = loadingLog(c.map, c.programs);
    ASSERT_NE(expected, "");
    MainWindow& window = build(c.map, c.programs);
    EXPECT_EQ(logText(window), expected);
    settle();
    // Later activity may append to the log, but the start-up messages must remain its first lines.
    EXPECT_EQ(logText(window).substr(0, expected.size()), expected);
  }
  // The faulty program and the map without robots, in this order.
  const std::string both = loadingLog("maps/norobot.map", {"programs/bad.vk"});
  // The error message starts with a newline, which is why it is found at offset 0.
  EXPECT_EQ(both.find("\nERROR in programs/bad.vk : "), 0u);
  EXPECT_NE(both.find("\n  -> Using empty program instead\n\nNo robot-definition found in "
                      "mapfile, correcting...\n"),
            std::string::npos);
}

TEST_F(WindowTest, StartWithoutProgramsBuildsTheSameWindowWithoutRobots) {
  const wxSize withRobots = build("maps/one.map", {"programs/walk.vk"}).GetClientSize();
  MainWindow& window = build("maps/one.map", {});
  EXPECT_TRUE(window.robotsVar().get().empty());
  EXPECT_TRUE(window.filesVar().get().empty());
  EXPECT_EQ(*window.areaVar().get().mapfile, "maps/one.map");
  EXPECT_EQ(window.GetClientSize(), withRobots);
  EXPECT_EQ(window.boardPanel()->GetSize(), wxSize(501, 376));
  EXPECT_EQ(window.GetStatusBar()->GetStatusText(0), "Welcome to Vokri !");
  EXPECT_EQ(window.GetMenuBar()->GetMenuCount(), 2u);
  EXPECT_EQ(logText(window), "");
}

TEST_F(WindowTest, LoggedTextReachesTheLogAsDataNeverAsAFormat) {
  MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
  const std::string texts[] = {"100% %s %d %n %%", "\nERROR in programs/\xC3\xA9t\xC3\xA9.vk : x",
                               "{} %1$s \\n"};
  std::string expected;
  for (const std::string& text : texts) {
    World::logMessage(text);
    expected += text + "\n";
  }
  EXPECT_EQ(logText(window), expected);
}

TEST_F(WindowTest, AGiantTokenOfAFaultyFileIsShownCutWhileTheCoreKeepsItsMessageWhole) {
  // 2 << 20 is 2,097,152 characters.
  const std::string name(2 << 20, 'a');
  file("programs/giant.vk", "main " + name + "\n");
  const std::string error = "ERROR in programs/giant.vk : Line 1: Parse error on string \"";
  const std::string consequence = "\n  -> Using empty program instead\n";
  EXPECT_EQ(loadingLog("maps/one.map", {"programs/giant.vk"}),
            "\n" + error + name + "\"" + consequence);

  MainWindow& window = build("maps/one.map", {"programs/giant.vk"});
  // Worked example: `error` is 60 characters, so 940 'a's are shown, and the left-out count is 60
  // + 2,097,152 + 1 − 1000 = 2,096,213, which includes the closing quote.
  const std::size_t leftOut = error.size() + name.size() + 1 - 1000;
  EXPECT_EQ(logText(window), "\n" + error + std::string(1000 - error.size(), 'a') + " ... [" +
                                 std::to_string(leftOut) + " characters left out]" + consequence);
}

TEST_F(WindowTest, NothingIsLoggedIntoAClosedWindow) {
  build("maps/one.map", {"programs/walk.vk"});
  closeWindow();
  // Neither the core's log nor the toolkit's may reach the destroyed control.
  World::logMessage("after the window");
  // The toolkit's log is tried as well as the core's. Afterwards the active target must no longer
  // be a text-control logger.
  wxLogMessage("%s", "after the window");
  EXPECT_EQ(dynamic_cast<wxLogTextCtrl*>(wxLog::GetActiveTarget()), nullptr);
  // A new window gets the log again.
  MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
  World::logMessage("again");
  // The log starts empty for the new window, so only the one message after the rebuild appears.
  EXPECT_EQ(logText(window), "again\n");
}

void click(wxButton* button) {
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  // `ProcessWindowEvent` runs the handlers synchronously, so every effect is visible as soon as
  // `click` returns.
  button->ProcessWindowEvent(event);
}

void typeOnBoard(MainWindow& window, int key) {
  // Both the key code and the Unicode character are set, so a handler that reads either one sees
  // the key. The event goes straight to the board with no real input.
  wxKeyEvent event(wxEVT_CHAR);
  event.m_keyCode = key;
  event.m_uniChar = static_cast<wxChar>(key);
  event.SetEventObject(window.boardPanel());
  window.boardPanel()->ProcessWindowEvent(event);
}

void choose(MainWindow& window, int id) {
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(&window);
  // The menu event goes to the frame with the given id, as a menu choice or its accelerator would
  // send it.
  window.ProcessWindowEvent(event);
}

TEST_F(WindowTest, StartAndTheKeyPToggleTheRunOtherKeysDoNothing) {
  MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
  const World::Robots robots = window.robotsVar().get();
  click(window.startButton());
  EXPECT_EQ(window.startButton()->GetLabel(), "Pause");
  EXPECT_FALSE(window.stepButton()->IsEnabled());
  EXPECT_TRUE(window.stepTimer()->IsRunning());
  EXPECT_EQ(window.stepTimer()->GetInterval(), 250);
  // No events are yielded here, so the running timer cannot tick. An unchanged robot position
  // therefore shows that the uppercase keys did nothing, not just that no tick happened to fire.
  for (int key : {'P', 'S', 'Q', 'x', ' '})
    typeOnBoard(window, key);
  EXPECT_EQ(window.startButton()->GetLabel(), "Pause");
  EXPECT_EQ(window.robotsVar().get()[0].pos, robots[0].pos);
  typeOnBoard(window, 'p');
  EXPECT_EQ(window.startButton()->GetLabel(), "Continue");
  EXPECT_TRUE(window.stepButton()->IsEnabled());
  EXPECT_FALSE(window.stepTimer()->IsRunning());
}

TEST_F(WindowTest, StepsTimerSliderAndResetReachTheirHandlers) {
  MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
  const World::Cell start = window.robotsVar().get()[0].pos;

  // One step of walk.vk moves the robot from `start` to `start + 1`, and stepping writes a "Robot
  // 1: " line to the log.
  typeOnBoard(window, 's');  // the robot moves one cell to the right and is done
  EXPECT_EQ(window.robotsVar().get()[0].pos, start + 1);
  EXPECT_NE(logText(window).find("Robot 1: "), std::string::npos);

  // Reset puts the robot back at its start cell and empties the log.
  click(window.resetButton());
  EXPECT_EQ(window.robotsVar().get()[0].pos, start);
  EXPECT_EQ(logText(window), "");

  click(window.stepButton());
  EXPECT_EQ(window.robotsVar().get()[0].pos, start + 1);

  // `SetValue` alone sends no slider event, so one is built by hand and carries the new value in
  // `SetInt`.
  window.speedSlider()->SetValue(20);
  wxCommandEvent moved(wxEVT_SLIDER, window.speedSlider()->GetId());
  moved.SetInt(20);
  moved.SetEventObject(window.speedSlider());
  window.speedSlider()->ProcessWindowEvent(moved);
  // At 20 the interval becomes 50 ms. While stopped, the timer only takes the new interval and is
  // not started.
  EXPECT_EQ(window.stepTimer()->GetInterval(), 50);
  EXPECT_FALSE(window.stepTimer()->IsRunning());

  // A run whose robot has finished ends at its first tick.
  click(window.startButton());
  ASSERT_TRUE(window.stepTimer()->IsRunning());
  // `Notify` runs one tick at once, with no wait on the real timer.
  window.stepTimer()->Notify();
  EXPECT_EQ(window.startButton()->GetLabel(), "Start");
  EXPECT_FALSE(window.stepTimer()->IsRunning());
  EXPECT_TRUE(window.stepButton()->IsEnabled());
}

TEST_F(WindowTest, ExitQuitAndTheKeyQCloseTheWindow) {
  const std::vector<std::function<void(MainWindow&)>> closers = {
      [](MainWindow& w) { click(w.exitButton()); },
      [](MainWindow& w) { choose(w, wxID_EXIT); },
      [](MainWindow& w) { typeOnBoard(w, 'q'); },
  };
  for (std::size_t i = 0; i < closers.size(); ++i) {
    SCOPED_TRACE(i);
    MainWindow& window = build("maps/one.map", {"programs/walk.vk"});
    closers[i](window);
    // Each closer only schedules the destruction, so the test waits until the weak reference
    // clears. The next `build` then finds no window to close.
    EXPECT_TRUE(yieldUntil([this] { return m_window == nullptr; }));
  }
}

}  // namespace
