// The handlers that run the robots: first on widgets made here, where each handler can be called
// alone and its repaint observed, then through the real main window's buttons, keys, timer,
// slider and menus. The toolkit's time stamps are switched off so that log texts compare
// exactly.
#include "app/RunControls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "app/MainWindow.h"
#include "app/Text.h"
#include "app/WindowTesting.h"
#include "robot/Log.h"
#include "robot/World.h"

namespace {

using namespace WindowTesting;
namespace mk = VokriParser::mk;
using World::Facing;

// Every line ends in a line feed, so numberedLines(1, 200) is exactly 200 lines, the count at
// which trimming has not yet begun.
std::string numberedLines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}

// Part one: widgets of the test's own, the handlers called directly.
class OwnWidgets : public testing::Test {
 protected:
  void SetUp() override {
    // Switched off before anything is logged, so the tests can compare log texts exactly.
    wxLog::DisableTimestamp();
    frame = new wxFrame(nullptr, wxID_ANY, "run controls");
    log = new wxTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(500, 100),
                         wxTE_MULTILINE | wxHSCROLL);
    start = new wxButton(frame, wxID_ANY, "Start");
    step = new wxButton(frame, wxID_ANY, "Single Step");
    // The slider runs from 1 to 20 and starts at 15, the same starting value the real window's
    // slider is checked to have.
    slider = new wxSlider(frame, wxID_ANY, 15, 1, 20);
    timer = std::make_unique<wxTimer>(frame);
    // Starting and at once stopping leaves the timer stopped but set to 250 ms, the interval that
    // every later toggle and reset is expected to keep.
    timer->Start(250);
    timer->Stop();
    frame->Show();
    // From here on, wxLogMessage writes into the test's own text control; the target that was
    // active before is kept so it can be put back.
    previousTarget = wxLog::SetActiveTarget(new wxLogTextCtrl(log));
    // Robot lines from World go through the toolkit log, and so into that control, where a step's
    // output can be read back.
    previousSink = World::setLogSink(
        [](std::string_view message) { wxLogMessage("%s", Vokri::toWx(message)); });
  }
  void TearDown() override {
    // The sink is put back first, so no robot line can reach the target that is deleted on the
    // next line.
    World::setLogSink(std::move(previousSink));
    // SetActiveTarget returns the target it replaces, here the wxLogTextCtrl made in SetUp, which
    // is deleted.
    delete wxLog::SetActiveTarget(previousTarget);
    // Freed before the frame it sends its events to is destroyed.
    timer.reset();
    frame->Destroy();
  }

  // ChangeValue replaces the text without sending a text-changed event.
  void setLog(const std::string& text) { log->ChangeValue(Vokri::toWx(text)); }
  // The run mode is read from the two buttons and the timer taken together.
  RunMode mode() const { return modeOf(*start, *step, *timer); }
  // One press of Start: from stopped or paused it runs, and from running it pauses.
  void run() { Vokri::toggleRun(*timer, *start, *step); }

  // An area built from two empty collections, enough for robots that only move and turn.
  World::AreaVar areaVar{World::makeArea({}, {}, "maps/none.map")};
  // Starts with no robots; each test sets its own.
  World::RobotsVar robotsVar{{}};

  wxFrame* frame = nullptr;
  wxTextCtrl* log = nullptr;
  wxButton* start = nullptr;
  wxButton* step = nullptr;
  wxSlider* slider = nullptr;
  std::unique_ptr<wxTimer> timer;
  wxLog* previousTarget = nullptr;
  World::LogSink previousSink;
};

// Every robot made here has the same file name, and differs only in facing, cell and program.
World::State robot(Facing facing, World::Cell pos, VokriParser::ProgramPtr prog) {
  return World::makeState(0, facing, pos, std::move(prog), {}, "programs/own.vk");
}

// Only the exact label "Pause" leads to "Continue". A different case, a space on either side, an
// empty label or a prefix all lead to "Pause".
TEST(NextRunLabel, OnlyPauseGivesContinue) {
  const struct {
    const char* label;
    const char* next;
  } cases[] = {{"Pause", "Continue"}, {"Start", "Pause"}, {"Continue", "Pause"},
               {"pause", "Pause"},    {"PAUSE", "Pause"}, {"Pause ", "Pause"},
               {" Pause", "Pause"},   {"", "Pause"},      {"Pau", "Pause"}};
  for (const auto& c : cases) {
    // The label is printed in quotes so that blanks in a failing case stay visible.
    EXPECT_EQ(Vokri::nextRunLabel(c.label), wxString(c.next)) << '"' << c.label << '"';
  }
}

// One trimming case, shared by the test of the text function and the test of the control that uses
// it.
struct TrimCase {
  const char* name;
  std::string text;
  std::string trimmed;
};

std::vector<TrimCase> trimCases() {
  const std::string twoHundred = numberedLines(1, 200);
  return {
      {"empty text", "", ""},
      {"one line without a line feed", "only", "only\n"},
      {"200 lines, the last without a line feed", twoHundred.substr(0, twoHundred.size() - 1),
       twoHundred},
      {"200 lines", twoHundred, twoHundred},
      {"201 lines", numberedLines(1, 201), numberedLines(102, 201)},
      {"201 lines, the last without a line feed", "x\n" + numberedLines(1, 199) + "last",
       numberedLines(101, 199) + "last\n"},
      {"1000 lines", numberedLines(1, 1000), numberedLines(901, 1000)},
      {"empty lines between line feeds", "a\n\n\nb\n\n", "a\n\n\nb\n\n"},
      {"a lone line feed is one empty line", "\n", "\n"},
      {"250 empty lines", std::string(250, '\n'), std::string(100, '\n')},
      {"empty lines count when trimming", std::string(150, '\n') + numberedLines(1, 60),
       std::string(40, '\n') + numberedLines(1, 60)},
      {"carriage returns are kept", "a\r\nb\r", "a\r\nb\r\n"},
      {"other letters pass unchanged",
       "Gr\xC3\xBC\xC3\x9F"
       "e\n",
       "Gr\xC3\xBC\xC3\x9F"
       "e\n"},
  };
}

TEST(TrimmedLogText, KeepsTheLast100LinesOnceThereAreMoreThan200) {
  for (const TrimCase& c : trimCases()) {
    EXPECT_EQ(Vokri::trimmedLogText(c.text), c.trimmed) << c.name;
  }
}

// Each case is written into the control, trimmed in place and read back, and it must match what
// the pure function gives.
TEST_F(OwnWidgets, TrimLogRewritesTheControlWithTheTrimmedText) {
  for (const TrimCase& c : trimCases()) {
    setLog(c.text);
    Vokri::trimLog(*log);
    EXPECT_EQ(logOf(*log), c.trimmed) << c.name;
  }
  // Later messages land after the rewritten text.
  setLog("typed");
  // A one-line text gains its missing line feed when trimmed, which is why "next" begins a line of
  // its own.
  Vokri::trimLog(*log);
  wxLogMessage("%s", "next");
  EXPECT_EQ(logOf(*log), "typed\nnext\n");
}

TEST_F(OwnWidgets, ClearLogEmptiesTheLog) {
  setLog(numberedLines(1, 5) + "typed");
  Vokri::clearLog(*log);
  EXPECT_EQ(logOf(*log), "");
  // Once the log is cleared, the next message is its first line.
  wxLogMessage("%s", "after");
  EXPECT_EQ(logOf(*log), "after\n");
}

// Four presses from stopped give running, paused, running and paused. Every press keeps the 250 ms
// interval, and whenever the timer runs it repeats rather than firing once.
TEST_F(OwnWidgets, ToggleRunGoesFromStoppedToRunningToPausedAndBack) {
  ASSERT_EQ(mode(), kStopped);
  const RunMode expected[] = {kRunning, kPaused, kRunning, kPaused};
  for (const RunMode& next : expected) {
    run();
    EXPECT_EQ(mode(), next);
    EXPECT_EQ(timer->GetInterval(), 250);
    if (timer->IsRunning()) {
      EXPECT_FALSE(timer->IsOneShot());
    }
  }
}

TEST_F(OwnWidgets, ResetRunControlsStopsEveryModeAndKeepsTheInterval) {
  // Zero, one and two presses reach stopped, running and paused; the reset brings each of them
  // back to stopped and leaves the interval alone.
  for (int toggles = 0; toggles < 3; ++toggles) {
    for (int i = 0; i < toggles; ++i)
      run();
    Vokri::resetRunControls(*start, *step, *timer);
    EXPECT_EQ(mode(), kStopped) << "after " << toggles << " toggles";
    EXPECT_EQ(timer->GetInterval(), 250);
  }
}

TEST_F(OwnWidgets, SpeedSetsTheIntervalAndLeavesTheRunModeAlone) {
  const struct {
    int speed;
    int interval;
  } speeds[] = {{20, 50}, {1, 1000}, {15, 300}, {14, 350}, {2, 950}};
  // Each speed is set in each of the three modes, reached by 0, 1 or 2 presses after a reset.
  for (int toggles = 0; toggles < 3; ++toggles) {
    for (const auto& s : speeds) {
      Vokri::resetRunControls(*start, *step, *timer);
      for (int i = 0; i < toggles; ++i)
        run();
      const RunMode before = mode();
      slider->SetValue(s.speed);
      Vokri::onSpeedChange(*timer, *slider);
      EXPECT_EQ(timer->GetInterval(), s.interval) << "speed " << s.speed;
      EXPECT_EQ(mode(), before) << "speed " << s.speed << " after " << toggles << " toggles";
    }
  }
}

TEST_F(OwnWidgets, ContinueAfterASpeedChangeRunsAtTheNewSpeed) {
  // Two presses leave the run paused. The speed change sets 50 ms without starting the timer, and
  // the next press resumes at that speed, still repeating.
  run();
  run();
  ASSERT_EQ(mode(), kPaused);
  slider->SetValue(20);
  Vokri::onSpeedChange(*timer, *slider);
  EXPECT_EQ(mode(), kPaused);
  run();
  EXPECT_EQ(mode(), kRunning);
  EXPECT_EQ(timer->GetInterval(), 50);
  EXPECT_FALSE(timer->IsOneShot());
}

// What the repaint saw, to show that it comes last.
struct PaintRecord {
  std::string log;
  RunMode mode;
  // Stays -1 wherever a repaint does not record the robot's cell.
  World::Cell pos = -1;
};

TEST_F(OwnWidgets, TickTrimsThenStepsThenRepaints) {
  robotsVar.set({robot(Facing::FRight, 0, mk::Forward())});
  setLog(numberedLines(1, 300));
  run();
  std::vector<PaintRecord> paints;
  const Vokri::Repaint repaint = [&] {
    paints.push_back({logOf(*log), mode(), robotsVar.get().at(0).pos});
  };
  Vokri::onTick(*log, areaVar, robotsVar, *start, *step, *timer, repaint);

  const std::string afterTick = numberedLines(201, 300) + logged({kSep, "Robot 1: Moving forward"});
  EXPECT_EQ(logOf(*log), afterTick);
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].log, afterTick);
  EXPECT_EQ(paints[0].mode, kRunning);
  EXPECT_EQ(paints[0].pos, 1);
  EXPECT_EQ(robotsVar.get().at(0).pos, 1);
}

TEST_F(OwnWidgets, TickLinesComeAfterTheTrimSoTheLogMayPass200LinesUntilTheNext) {
  robotsVar.set({robot(Facing::FRight, 0, mk::Seq(mk::Turn(), mk::Turn())),
                 robot(Facing::FUp, 40, mk::Turn()), robot(Facing::FUp, 60, mk::Turn())});
  setLog(numberedLines(1, 199));
  run();
  const Vokri::Repaint repaint = [] {};
  Vokri::onTick(*log, areaVar, robotsVar, *start, *step, *timer, repaint);
  EXPECT_EQ(logOf(*log),
            numberedLines(1, 199) + logged({kSep, "Robot 1: Turning right",
                                            "Robot 2: Turning right", "Robot 3: Turning right"}));
  Vokri::onTick(*log, areaVar, robotsVar, *start, *step, *timer, repaint);
  EXPECT_EQ(logOf(*log), numberedLines(104, 199) +
                             logged({kSep, "Robot 1: Turning right", "Robot 2: Turning right",
                                     "Robot 3: Turning right", kSep, "Robot 1: Turning right"}));
  EXPECT_EQ(mode(), kRunning);
}

// This holds for a world with no robot and for one whose robots only end. The tick still trims,
// which gives the typed text its line feed. It logs nothing, stops the run and only then repaints,
// so the repaint sees the stopped mode, and the interval stays at 250 ms.
TEST_F(OwnWidgets, ARunEndsAtTheFirstTickThatLogsNothingAfterTrimmingAndBeforeRepainting) {
  const struct {
    const char* name;
    World::Robots robots;
  } worlds[] = {{"no robot", {}},
                {"every robot finished",
                 {robot(Facing::FUp, 0, mk::End()), robot(Facing::FLeft, 7, mk::End())}}};
  for (const auto& w : worlds) {
    robotsVar.set(w.robots);
    Vokri::resetRunControls(*start, *step, *timer);
    run();
    ASSERT_EQ(mode(), kRunning);
    setLog("typed without a line feed");
    std::vector<PaintRecord> paints;
    const Vokri::Repaint repaint = [&] { paints.push_back({logOf(*log), mode()}); };
    Vokri::onTick(*log, areaVar, robotsVar, *start, *step, *timer, repaint);
    EXPECT_EQ(mode(), kStopped) << w.name;
    EXPECT_EQ(logOf(*log), "typed without a line feed\n") << w.name;
    ASSERT_EQ(paints.size(), 1u) << w.name;
    EXPECT_EQ(paints[0].mode, kStopped) << w.name;
    EXPECT_EQ(timer->GetInterval(), 250) << w.name;
  }
}

TEST_F(OwnWidgets, SingleStepTrimsStepsAndRepaintsButNeverTouchesTheRunControls) {
  for (int toggles : {0, 2}) {  // stopped, paused
    Vokri::resetRunControls(*start, *step, *timer);
    for (int i = 0; i < toggles; ++i)
      run();
    const RunMode before = mode();
    robotsVar.set({robot(Facing::FRight, 0, mk::Forward())});
    setLog(numberedLines(1, 250));
    std::vector<PaintRecord> paints;
    const Vokri::Repaint repaint = [&] {
      paints.push_back({logOf(*log), mode(), robotsVar.get().at(0).pos});
    };
    Vokri::onSingleStep(*log, areaVar, robotsVar, repaint);
    const std::string afterStep =
        numberedLines(151, 250) + logged({kSep, "Robot 1: Moving forward"});
    EXPECT_EQ(logOf(*log), afterStep);
    EXPECT_EQ(mode(), before);
    // The program has ended: nothing is logged and the controls still stay.
    Vokri::onSingleStep(*log, areaVar, robotsVar, repaint);
    EXPECT_EQ(logOf(*log), afterStep);
    EXPECT_EQ(mode(), before);
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].log, afterStep);
    EXPECT_EQ(paints[0].pos, 1);
  }
}

TEST_F(OwnWidgets, StepKeyStepsWithoutTrimmingAndNeverEndsARun) {
  robotsVar.set({robot(Facing::FDown, 0, mk::Forward())});
  run();
  setLog(numberedLines(1, 250));
  int paints = 0;
  const Vokri::Repaint repaint = [&] { ++paints; };
  // No log control is passed: the lines reach the log only through the sink, and nothing is
  // trimmed, so all 250 lines stay. Moving down from cell 0 lands on cell 20.
  Vokri::onStepKey(areaVar, robotsVar, repaint);
  EXPECT_EQ(logOf(*log), numberedLines(1, 250) + logged({kSep, "Robot 1: Moving forward"}));
  EXPECT_EQ(robotsVar.get().at(0).pos, 20);
  // The program has ended, so this logs nothing, and still the running timer is not stopped.
  Vokri::onStepKey(areaVar, robotsVar, repaint);
  EXPECT_EQ(logOf(*log), numberedLines(1, 250) + logged({kSep, "Robot 1: Moving forward"}));
  EXPECT_EQ(mode(), kRunning);
  EXPECT_EQ(paints, 2);
}

TEST_F(OwnWidgets, ExitClosesTheWindowWithoutAskingIt) {
  auto* other = new wxFrame(nullptr, wxID_ANY, "closing");
  std::optional<bool> couldVeto;
  // The handler records whether a veto was allowed and then skips the event, so the default
  // handling still schedules the frame for destruction.
  other->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    couldVeto = event.CanVeto();
    event.Skip();
  });
  Vokri::onExit(other);
  ASSERT_TRUE(couldVeto.has_value());
  EXPECT_FALSE(*couldVeto);
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(other));
}

const std::string kAboutMessage =
    "Version 1.0, December 2004\n\n"
    "Vokri the Robot, a playground for learning to program\n"
    "Written by the Vokri developers\n"
    "Built with wxWidgets";

TEST_F(OwnWidgets, AboutShowsTheInformationBoxAndARunGoesOn) {
  run();
  DialogAnswer answer;
  std::optional<RunMode> modeWhileOpen;
  // Reads the run mode while the box is up, to show that opening About does not pause the robots.
  answer.whileOpen = [&] { modeWhileOpen = mode(); };
  Vokri::onAbout(frame);
  ASSERT_EQ(answer.seen.size(), 1u);
  const DialogAnswer::Seen& box = answer.seen[0];
  EXPECT_FALSE(box.fileDialog);
  EXPECT_EQ(box.title, "About Vokri the Robot");
  EXPECT_EQ(box.message, kAboutMessage);
  // The box must have OK and the information icon, and none of cancel, yes/no, error or warning.
  EXPECT_EQ(box.style & (wxOK | wxICON_INFORMATION), wxOK | wxICON_INFORMATION);
  EXPECT_EQ(box.style & (wxCANCEL | wxYES_NO | wxICON_ERROR | wxICON_WARNING), 0);
  EXPECT_EQ(box.parent, frame);
  EXPECT_EQ(modeWhileOpen, kRunning);
  EXPECT_EQ(mode(), kRunning);
}

// Part two: the real main window, driven through its own events, in a folder of fixtures.

const std::string kBadProgramLine =
    "\nERROR in programs/bad.vk : Line 1: Parse error on string \"turn_right\"\n"
    "  -> Using empty program instead";
// Both texts begin with a line feed, so each of these messages is logged after an empty line.
const std::string kNoRobotLine = "\nNo robot-definition found in mapfile, correcting...";

class RealWindow : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    work.write("maps/one.map", "R (0, 0, 1)\n");
    // Two robots on cells 100 and 120, an object on cell 140, and a last line that is read as the
    // wall {100, 101}.
    work.write("maps/two.map", "R (100, 0, 1), R (120, 0, 2)\nI (140, 3)\n(100, 101)\n");
    work.write("maps/four.map", "R (21, 0, 1) R (42, 0, 2) R (63, 0, 3) R (84, 0, 0)\n");
    // A map with an object and no robot: loading it logs kNoRobotLine and gives one robot on cell
    // 0, facing up.
    work.write("maps/norobot.map", "I (5, 2)\n");
    work.write("programs/fwd.vk", "main = go_forward &> turn_right\n");
    work.write("programs/turn.vk", "main = turn_right\n");
    // Unlike fwd.vk there is no &> between the two commands, so the parse fails and
    // kBadProgramLine is logged.
    work.write("programs/bad.vk", "main = go_forward turn_right\n");
  }
};

// Button and key presses are mixed in one sequence, each flipping the mode the other left. The log
// stays empty because no tick ever ran.
TEST_F(RealWindow, StartButtonAndKeyPFlipTheRunModeAlike) {
  open("maps/one.map", {"programs/fwd.vk"});
  ASSERT_EQ(mode(), kStopped);
  const struct {
    bool useKey;
    RunMode next;
  } presses[] = {{false, kRunning}, {false, kPaused}, {false, kRunning}, {true, kPaused},
                 {true, kRunning},  {true, kPaused},  {false, kRunning}};
  for (const auto& p : presses) {
    if (p.useKey) {
      key('p');
    } else {
      press(window->startButton());
    }
    EXPECT_EQ(mode(), p.next) << (p.useKey ? "key p" : "Start button");
  }
  EXPECT_EQ(log(), "");
}

TEST_F(RealWindow, UpperCaseKeysDoNothing) {
  open("maps/one.map", {"programs/fwd.vk"});
  // The first pass sees a stopped window and the second a running one, after the 'p' at the end of
  // the loop. Upper-case letters change no mode, log nothing, move no robot and close nothing.
  for (int paused = 0; paused < 2; ++paused) {
    const RunMode before = mode();
    for (int character : {'P', 'S', 'Q'})
      key(character);
    EXPECT_EQ(mode(), before);
    EXPECT_EQ(log(), "");
    EXPECT_EQ(robots().at(0).pos, 0);
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(window));
    key('p');
  }
}

TEST_F(RealWindow, TheFirstStartRunsAt250MillisecondsAndTicksUntilNothingIsLeft) {
  open("maps/one.map", {"programs/fwd.vk"});
  // The slider reads 15, yet the first start runs at 250 ms, not the 300 ms the slider gives for
  // 15 once it is moved.
  EXPECT_EQ(window->speedSlider()->GetValue(), 15);
  key('p');
  EXPECT_EQ(mode(), kRunning);
  EXPECT_EQ(window->stepTimer()->GetInterval(), 250);
  EXPECT_FALSE(window->stepTimer()->IsOneShot());
  // The timer itself drives the run, through its binding, until the run ends by itself.
  ASSERT_TRUE(waitFor([&] { return mode() == kStopped; }, std::chrono::seconds(20))) << mode();
  EXPECT_EQ(log(), logged({kSep, "Robot 1: Moving forward", kSep, "Robot 1: Turning right"}));
  EXPECT_EQ(robots().at(0).pos, 1);
  EXPECT_EQ(robots().at(0).facing, Facing::FDown);
}

TEST_F(RealWindow, ARunEndsAtTheFirstTickThatLogsNothing) {
  const struct {
    const char* name;
    std::vector<std::string> programs;
    int ticksWithLines;
  } worlds[] = {{"no robot", {}, 0}, {"one robot", {"programs/fwd.vk"}, 2}};
  for (const auto& w : worlds) {
    open("maps/one.map", w.programs);
    press(window->startButton());
    for (int i = 0; i < w.ticksWithLines; ++i) {
      tick();
      EXPECT_EQ(mode(), kRunning) << w.name << ", tick " << i + 1;
    }
    // The text has no line feed. flushPaints clears the record so that repainted() reports only
    // the last tick, and the ending "typed\n" shows that this last tick still trimmed.
    window->logCtrl()->AppendText("typed");
    flushPaints();
    tick();
    EXPECT_EQ(mode(), kStopped) << w.name;
    EXPECT_TRUE(repainted()) << w.name;
    EXPECT_TRUE(log().ends_with("typed\n")) << w.name << ": " << log();
    // Tearing down and clearing the window lets the next pass of the loop open a fresh one.
    TearDown();
    window = nullptr;
  }
}

TEST_F(RealWindow, SpeedSliderSetsTheIntervalInEveryMode) {
  open("maps/one.map", {"programs/fwd.vk"});
  const struct {
    int value;
    int interval;
  } speeds[] = {{1, 1000}, {20, 50}, {15, 300}};
  for (const RunMode& m : {kStopped, kRunning, kPaused}) {
    for (const auto& s : speeds) {
      speed(s.value);
      EXPECT_EQ(window->stepTimer()->GetInterval(), s.interval) << "speed " << s.value;
      EXPECT_EQ(mode(), m) << "speed " << s.value;
    }
    // Each 'p' moves on to the next mode in the list, stopped, running and paused; the last one
    // resumes the run at the 300 ms set last.
    key('p');
  }
  // Running again, at the last speed.
  EXPECT_EQ(mode(), kRunning);
  EXPECT_EQ(window->stepTimer()->GetInterval(), 300);
}

TEST_F(RealWindow, KeySAddsAStepDuringARunAndNeverEndsIt) {
  open("maps/one.map", {"programs/fwd.vk"});
  key('p');
  window->logCtrl()->AppendText(Vokri::toWx(numberedLines(1, 230)));
  // Key s does not trim, so all 230 lines stay below the new ones.
  key('s');
  EXPECT_EQ(log(), numberedLines(1, 230) + logged({kSep, "Robot 1: Moving forward"}));
  EXPECT_TRUE(repainted());
  key('s');
  key('s');  // nothing left: logs nothing, and the run goes on
  EXPECT_EQ(log(), numberedLines(1, 230) +
                       logged({kSep, "Robot 1: Moving forward", kSep, "Robot 1: Turning right"}));
  EXPECT_EQ(mode(), kRunning);
  EXPECT_TRUE(repainted());
  tick();
  EXPECT_EQ(mode(), kStopped);
  EXPECT_EQ(log(), numberedLines(135, 230) +
                       logged({kSep, "Robot 1: Moving forward", kSep, "Robot 1: Turning right"}));
}

TEST_F(RealWindow, SingleStepNeverChangesTheRunControls) {
  for (bool paused : {false, true}) {
    open("maps/one.map", {"programs/fwd.vk"});
    if (paused) {
      key('p');
      key('p');
    }
    const RunMode before = mode();
    window->logCtrl()->AppendText(Vokri::toWx(numberedLines(1, 210)));
    press(window->stepButton());
    EXPECT_EQ(log(), numberedLines(111, 210) + logged({kSep, "Robot 1: Moving forward"}));
    EXPECT_EQ(mode(), before);
    press(window->stepButton());
    press(window->stepButton());  // nothing left to do
    EXPECT_EQ(log(), numberedLines(111, 210) +
                         logged({kSep, "Robot 1: Moving forward", kSep, "Robot 1: Turning right"}));
    EXPECT_EQ(mode(), before);
    EXPECT_TRUE(repainted());
    TearDown();
    window = nullptr;
  }
}

// Reset reloads the map and the programs from the stored paths. The loading lines are logged again
// and the typed text is gone, and the robot is back on cell 0 facing up with the object {5, 2} in
// place.
TEST_F(RealWindow, ResetDuringARunRebuildsTheWorldFromTheStoredPaths) {
  open("maps/norobot.map", {"programs/turn.vk", "programs/bad.vk"});
  const std::string loadingLines = logged({kBadProgramLine, kNoRobotLine});
  ASSERT_EQ(log(), loadingLines);
  key('p');
  tick();
  ASSERT_EQ(robots().at(0).facing, Facing::FRight);
  window->logCtrl()->AppendText("typed");
  press(window->resetButton());
  EXPECT_EQ(mode(), kStopped);
  EXPECT_EQ(log(), loadingLines);
  EXPECT_TRUE(repainted());
  ASSERT_EQ(robots().size(), 1u);
  EXPECT_EQ(robots()[0].facing, Facing::FUp);
  EXPECT_EQ(robots()[0].pos, 0);
  EXPECT_EQ(*window->areaVar().get().objects, (World::Objects{{5, 2}}));
  press(window->stepButton());
  EXPECT_EQ(log(), loadingLines + logged({kSep, "Robot 1: Turning right"}));
}

struct Load {
  const char* name;
  const char* menuItem;
};
// The labels of the File menu items that open each load dialog.
const Load kLoads[] = {{"map", "Load map"}, {"program", "Load vokri"}};

// Loading stops the run before its dialog opens, even when the dialog is cancelled, and the cancel
// keeps the log, the files, the area and the robots. Pressing 'p' afterwards starts again from
// stopped, and the next tick goes on where the run was: robot 1 turns right, while robot 2's
// single turn is already spent.
TEST_F(RealWindow, CancellingALoadStopsTheRunAndChangesNothingElse) {
  for (const Load& load : kLoads) {
    open("maps/two.map", {"programs/fwd.vk", "programs/turn.vk"});
    key('p');
    tick();
    const std::string logBefore = log();
    const World::Area areaBefore = window->areaVar().get();
    const World::Robots robotsBefore = robots();
    const std::vector<std::string> filesBefore = window->filesVar().get();
    flushPaints();

    DialogAnswer answer;  // cancels
    std::optional<RunMode> modeWhileOpen;
    answer.whileOpen = [&] { modeWhileOpen = mode(); };
    menu("File", load.menuItem);
    ASSERT_EQ(answer.seen.size(), 1u) << load.name;
    EXPECT_EQ(modeWhileOpen, kStopped) << load.name;
    EXPECT_EQ(mode(), kStopped) << load.name;
    EXPECT_EQ(log(), logBefore) << load.name;
    EXPECT_TRUE(repainted()) << load.name;
    EXPECT_EQ(window->filesVar().get(), filesBefore) << load.name;
    const World::Area& area = window->areaVar().get();
    EXPECT_EQ(area.objects, areaBefore.objects) << load.name;
    EXPECT_EQ(area.mapfile, areaBefore.mapfile) << load.name;
    ASSERT_EQ(robots().size(), robotsBefore.size()) << load.name;
    for (std::size_t i = 0; i < robotsBefore.size(); ++i) {
      EXPECT_EQ(robots()[i].pos, robotsBefore[i].pos) << load.name;
      EXPECT_EQ(robots()[i].prog, robotsBefore[i].prog) << load.name;
    }
    // Start goes on from where the run was.
    key('p');
    tick();
    EXPECT_EQ(log(), logBefore + logged({kSep, "Robot 1: Turning right"})) << load.name;
    TearDown();
    window = nullptr;
  }
}

// Each dialog opens in a relative folder with a trailing slash, with no file name filled in, with
// its own filter and with the plain open style.
TEST_F(RealWindow, TheLoadDialogsAskForAFileInTheirOwnFolder) {
  const struct {
    Load load;
    const char* title;
    const char* directory;
    const char* wildcard;
  } dialogs[] = {{kLoads[0], "Load mapfile", "maps/", "Map file|*.map"},
                 {kLoads[1], "Load Vokri program", "programs/", "Vokri file|*.vk"}};
  open("maps/one.map", {"programs/fwd.vk"});
  for (const auto& d : dialogs) {
    DialogAnswer answer;
    menu("File", d.load.menuItem);
    ASSERT_EQ(answer.seen.size(), 1u) << d.load.name;
    const DialogAnswer::Seen& seen = answer.seen[0];
    EXPECT_TRUE(seen.fileDialog);
    EXPECT_EQ(seen.title, d.title);
    EXPECT_EQ(seen.directory, d.directory);
    EXPECT_EQ(seen.filename, "");
    EXPECT_EQ(seen.wildcard, d.wildcard);
    EXPECT_EQ(seen.style, wxFD_OPEN) << d.load.name;
    EXPECT_EQ(seen.parent, window);
  }
}

// Loading a program keeps only the map's first robot, on cell 21 facing right, now running the
// chosen file. The stored files become that one path, and the log is emptied.
TEST_F(RealWindow, LoadProgramLeavesOnlyTheMapsFirstRobotRunningTheChosenFile) {
  open("maps/four.map",
       {"programs/turn.vk", "programs/turn.vk", "programs/turn.vk", "programs/turn.vk"});
  ASSERT_EQ(robots().size(), 4u);
  key('p');
  tick();
  const std::string chosen = work.absolute("programs/fwd.vk");
  DialogAnswer answer(chosen);
  std::optional<RunMode> modeWhileOpen;
  answer.whileOpen = [&] { modeWhileOpen = mode(); };
  menu("File", "Load vokri");
  EXPECT_EQ(modeWhileOpen, kStopped);
  EXPECT_EQ(mode(), kStopped);
  EXPECT_EQ(window->filesVar().get(), std::vector<std::string>{chosen});
  EXPECT_EQ(log(), "");
  EXPECT_TRUE(repainted());
  ASSERT_EQ(robots().size(), 1u);
  EXPECT_EQ(robots()[0].pos, 21);
  EXPECT_EQ(robots()[0].facing, Facing::FRight);
  EXPECT_EQ(*robots()[0].file, chosen);
  // Reset reloads the chosen program, not the ones the window started with.
  press(window->stepButton());
  press(window->resetButton());
  ASSERT_EQ(robots().size(), 1u);
  EXPECT_EQ(*robots()[0].file, chosen);
  EXPECT_EQ(robots()[0].pos, 21);
  press(window->stepButton());
  EXPECT_EQ(log(), logged({kSep, "Robot 1: Moving forward"}));
}

// With no program the world has no robot. The load rebuilds the world, so the no-robot line is
// logged again and the robot added for it runs the chosen file.
TEST_F(RealWindow, LoadProgramGivesAWorldWithoutRobotsItsFirstRobot) {
  open("maps/norobot.map", {});
  ASSERT_TRUE(robots().empty());
  const std::string chosen = work.absolute("programs/turn.vk");
  DialogAnswer answer(chosen);
  menu("File", "Load vokri");
  EXPECT_EQ(log(), logged({kNoRobotLine}));
  ASSERT_EQ(robots().size(), 1u);
  EXPECT_EQ(robots()[0].facing, Facing::FUp);
  EXPECT_EQ(*robots()[0].file, chosen);
}

// The two robots of the new map take the first two stored programs. bad.vk is still read, so its
// error is logged again, while the typed text is gone. After Reset, one step shows robot 1 blocked
// by the wall at {100, 101} and robot 2 turning.
TEST_F(RealWindow, LoadMapPairsTheNewRobotsWithTheStoredProgramsAndStillReadsTheRest) {
  open("maps/one.map", {"programs/fwd.vk", "programs/turn.vk", "programs/bad.vk"});
  ASSERT_EQ(log(), logged({kBadProgramLine}));
  window->logCtrl()->AppendText("typed");
  key('p');
  const std::string chosen = work.absolute("maps/two.map");
  DialogAnswer answer(chosen);
  menu("File", "Load map");
  EXPECT_EQ(mode(), kStopped);
  EXPECT_EQ(log(), logged({kBadProgramLine}));
  EXPECT_TRUE(repainted());
  const World::Area& area = window->areaVar().get();
  EXPECT_EQ(*area.mapfile, chosen);
  EXPECT_EQ(*area.objects, (World::Objects{{140, 3}}));
  EXPECT_EQ(*area.walls, (World::Walls{{100, 101}}));
  ASSERT_EQ(robots().size(), 2u);
  EXPECT_EQ(robots()[0].pos, 100);
  EXPECT_EQ(*robots()[0].file, "programs/fwd.vk");
  EXPECT_EQ(robots()[1].pos, 120);
  EXPECT_EQ(robots()[1].facing, Facing::FDown);
  EXPECT_EQ(*robots()[1].file, "programs/turn.vk");
  // Reset reloads the chosen map; the wall keeps robot 1 in place.
  press(window->stepButton());
  press(window->resetButton());
  EXPECT_EQ(*window->areaVar().get().mapfile, chosen);
  ASSERT_EQ(robots().size(), 2u);
  press(window->stepButton());
  EXPECT_EQ(log(),
            logged({kBadProgramLine, kSep, "Robot 1: Movement blocked", "Robot 2: Turning right"}));
}

// No tick runs while the box is open, so the log stays empty and the run is still going
// afterwards.
TEST_F(RealWindow, AboutLeavesARunGoing) {
  open("maps/one.map", {"programs/fwd.vk"});
  key('p');
  DialogAnswer answer;
  std::optional<RunMode> modeWhileOpen;
  answer.whileOpen = [&] { modeWhileOpen = mode(); };
  menu("Help", "About");
  ASSERT_EQ(answer.seen.size(), 1u);
  EXPECT_EQ(answer.seen[0].title, "About Vokri the Robot");
  EXPECT_EQ(answer.seen[0].message, kAboutMessage);
  EXPECT_EQ(answer.seen[0].parent, window);
  EXPECT_EQ(modeWhileOpen, kRunning);
  EXPECT_EQ(mode(), kRunning);
  EXPECT_EQ(log(), "");
}

// Each way runs in a fresh window with the robots running, and the fixture is torn down between
// ways.
TEST_F(RealWindow, ExitButtonKeyQAndTheQuitItemCloseTheWindow) {
  const std::function<void()> ways[] = {
      [this] { press(window->exitButton()); },
      [this] { key('q'); },
      [this] { menu("File", "Quit"); },
  };
  int way = 0;
  for (const auto& close : ways) {
    open("maps/one.map", {"programs/fwd.vk"});
    key('p');
    close();
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(window)) << "way " << way;
    TearDown();
    window = nullptr;
    ++way;
  }
}

}  // namespace
