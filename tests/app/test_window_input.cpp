// The real main window under real input: keys typed on the X display reach whichever control
// has the keyboard focus, as the user's would, and the window's timer drives a run in real time.
// Without a window manager the test gives the window the X input focus itself.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "app/MainWindow.h"
#include "app/WindowTesting.h"
#include "app/XRequests.h"

namespace {

using namespace WindowTesting;
using namespace std::chrono_literals;

// GTK, asked directly: the toolkit's own focus record counts a focus it has only asked for.
template <typename Function>
Function gtk(const char* name) {
  void* found = ::dlsym(RTLD_DEFAULT, name);
  if (found == nullptr) throw std::runtime_error(std::string("GTK has no ") + name);
  return reinterpret_cast<Function>(found);
}

// The X window of a top-level window of this process.
unsigned long xWindowOf(wxWindow& frame) {
  void* gdkWindow = gtk<void* (*)(void*)>("gtk_widget_get_window")(frame.GetHandle());
  if (gdkWindow == nullptr) throw std::runtime_error("the window is not realised");
  return gtk<unsigned long (*)(void*)>("gdk_x11_window_get_xid")(gdkWindow);
}

// Whether the keys typed now reach `control`: its window has the input focus and, inside the
// window, the focus lies in the control.
bool holdsKeyboardFocus(wxWindow& frame, wxWindow& control) {
  void* gtkFrame = frame.GetHandle();
  if (!gtk<int (*)(void*)>("gtk_window_has_toplevel_focus")(gtkFrame)) return false;
  void* focus = gtk<void* (*)(void*)>("gtk_window_get_focus")(gtkFrame);
  void* widget = control.GetHandle();
  return focus != nullptr &&
         (focus == widget || gtk<int (*)(void*, void*)>("gtk_widget_is_ancestor")(focus, widget));
}

class RealInput : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    work.write("maps/up.map", "R (0, 0, 0)\n");
    // Turns right at every step and never finishes.
    work.write("programs/forever.vk", "main = turn_right &> main\n");
  }
  void TearDown() override {
    // A window that closed itself is gone already.
    if (!alive) window = nullptr;
    WindowFixture::TearDown();
  }

  // The window with one robot in cell 0 facing up; the controls that take the keyboard count
  // the keys they see let go.
  void openForever() {
    open("maps/up.map", {"programs/forever.vk"});
    alive = window;
    for (wxWindow* control : std::vector<wxWindow*>{window->boardPanel(), window->logCtrl(),
                                                    window->startButton(), window->stepButton(),
                                                    window->resetButton(), window->exitButton()}) {
      control->Bind(wxEVT_KEY_UP, [this, control](wxKeyEvent& event) {
        ++releases[control];
        event.Skip();
      });
    }
  }

  // Gives `control` the keyboard focus for real: the window takes the X input focus, as a
  // window manager would give it, and the control the window's.
  ::testing::AssertionResult focusOn(wxWindow* control) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (!XRequests::focus(xWindowOf(*window))) continue;
      control->SetFocus();
      if (waitFor([&] { return holdsKeyboardFocus(*window, *control); }, 2s)) {
        focused = control;
        return ::testing::AssertionSuccess();
      }
    }
    return ::testing::AssertionFailure() << "the focus never reached " << control->GetName();
  }

  // Presses keys on the keyboard and waits until the focused control has seen `count` keys let
  // go, so that whatever they do has been done.
  ::testing::AssertionResult keyboard(const std::function<bool(wxUIActionSimulator&)>& keys,
                                      int count) {
    releases.clear();
    wxUIActionSimulator simulator;
    if (!keys(simulator)) return ::testing::AssertionFailure() << "the keys were not sent";
    if (!waitFor([&] { return releases[focused] >= count; }, 5s))
      return ::testing::AssertionFailure() << "the focused control saw " << releases[focused]
                                           << " of " << count << " keys let go";
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult type(const std::string& text) {
    return keyboard([&](wxUIActionSimulator& k) { return k.Text(text.c_str()); },
                    static_cast<int>(text.size()));
  }

  bool closed() const { return !alive || wxTheApp->IsScheduledForDestruction(alive); }

  wxWeakRef<Vokri::MainWindow> alive;
  wxWindow* focused = nullptr;
  std::map<wxWindow*, int> releases;
};

TEST_F(RealInput, KeysTypedIntoTheLogOrOnAButtonLeaveTheRunAloneOnlyTheBoardsKeysAct) {
  openForever();
  const struct {
    const char* name;
    wxWindow* control;
    bool takesText;
  } focusTargets[] = {
      {"the log", window->logCtrl(), true},         {"Start", window->startButton(), false},
      {"Single Step", window->stepButton(), false}, {"Reset", window->resetButton(), false},
      {"Exit", window->exitButton(), false},
  };
  for (const auto& t : focusTargets) {
    SCOPED_TRACE(t.name);
    ASSERT_TRUE(focusOn(t.control));
    const std::string logBefore = log();
    ASSERT_TRUE(type("psq"));
    ASSERT_FALSE(closed());
    EXPECT_EQ(mode(), kStopped);
    EXPECT_EQ(robots().at(0).facing, World::Facing::FUp);
    // Typed text is the user's own; nothing else reaches the log.
    EXPECT_EQ(log(), logBefore + (t.takesText ? "psq" : ""));
  }

  // The same keys on the board act: s steps, p starts the run, q closes the window.
  ASSERT_TRUE(focusOn(window->boardPanel()));
  ASSERT_TRUE(type("s"));
  EXPECT_EQ(robots().at(0).facing, World::Facing::FRight);
  EXPECT_EQ(mode(), kStopped);
  ASSERT_TRUE(type("p"));
  EXPECT_EQ(mode(), kRunning);
  ASSERT_TRUE(wxUIActionSimulator().Char('q'));
  EXPECT_TRUE(waitFor([&] { return closed(); }, 5s));
}

TEST_F(RealInput, TheMenuShortcutsOpenTheirDialogs) {
  const struct {
    const char* keys;
    int keyCode;
    int modifiers;
    const char* title;
    bool fileDialog;
  } shortcuts[] = {
      {"Ctrl+M", 'm', wxMOD_CONTROL, "Load mapfile", true},
      {"Ctrl+H", 'h', wxMOD_CONTROL, "Load Vokri program", true},
      {"F1", WXK_F1, wxMOD_NONE, "About Vokri the Robot", false},
  };
  openForever();
  for (const auto& s : shortcuts) {
    SCOPED_TRACE(s.keys);
    ASSERT_TRUE(focusOn(window->boardPanel()));
    DialogAnswer answer;  // cancels a file dialog, closes the About box
    ASSERT_TRUE(keyboard([&](wxUIActionSimulator& k) { return k.Char(s.keyCode, s.modifiers); },
                         s.modifiers == wxMOD_NONE ? 1 : 2));
    EXPECT_EQ(answer.seen.size(), 1u);
    if (answer.seen.empty()) continue;
    EXPECT_EQ(answer.seen[0].title, s.title);
    EXPECT_EQ(answer.seen[0].fileDialog, s.fileDialog);
    EXPECT_EQ(answer.seen[0].parent, window);
  }
}

// Ticks counted from the log's separator lines, one per tick.
int ticksLogged(const std::string& log) {
  int count = 0;
  for (std::size_t at = log.find(kSep + '\n'); at != std::string::npos;
       at = log.find(kSep + '\n', at + 1))
    ++count;
  return count;
}

TEST_F(RealInput, ARunTicksAtTheStartIntervalAndAtBothEndsOfTheSlider) {
  openForever();
  const struct {
    const char* name;
    std::function<void()> change;
    int interval;  // milliseconds
    int ticks;
  } speeds[] = {
      {"the first start, slider untouched", [this] { press(window->startButton()); }, 250, 8},
      {"slider at 20", [this] { speed(20); }, 50, 20},
      {"slider at 1", [this] { speed(1); }, 1000, 3},
  };
  for (const auto& s : speeds) {
    SCOPED_TRACE(s.name);
    const int before = ticksLogged(log());
    const auto started = std::chrono::steady_clock::now();
    s.change();  // the timer (re)starts with the interval here
    ASSERT_EQ(mode(), kRunning);
    // A timer never fires early, so a busy machine can only make the rate fall behind.
    const auto nominal = std::chrono::milliseconds(s.interval * s.ticks);
    const auto limit = started + nominal / 0.6 + 500ms;
    while (ticksLogged(log()) < before + s.ticks && std::chrono::steady_clock::now() < limit) {
      wxYield();
      wxMilliSleep(1);
    }
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    const int ticks = ticksLogged(log()) - before;
    ASSERT_GE(ticks, s.ticks) << "after " << elapsed << " ms";
    const double rate = ticks / elapsed * s.interval;  // of the nominal rate
    EXPECT_GE(rate, 0.6) << ticks << " ticks in " << elapsed << " ms";
    EXPECT_LE(rate, 1.2) << ticks << " ticks in " << elapsed << " ms";
  }
}

}  // namespace
