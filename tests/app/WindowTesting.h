// What the window tests share: the log as text, bounded waits on the toolkit's events, the run
// mode, an answer to modal dialogs, a work folder with plain board pictures, and the real main
// window driven through its own events.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "app/MainWindow.h"
#include "app/Text.h"
#include "robot/World.h"
#include "support/TempDir.h"

namespace WindowTesting {

namespace fs = std::filesystem;

inline const std::string kSep = " - - - - - - - - - - - - -";

// The log text as the control holds it: every message followed by one line feed.
inline std::string logged(std::initializer_list<std::string_view> messages) {
  std::string text;
  for (std::string_view m : messages) {
    text.append(m);
    text.push_back('\n');
  }
  return text;
}

inline std::string logOf(const wxTextCtrl& ctrl) {
  return Vokri::fromWx(ctrl.GetValue());
}

// Runs the toolkit's events until `done` holds or the time is up.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxYield();
    wxMilliSleep(5);
  }
  return true;
}

struct RunMode {
  std::string label;
  bool stepEnabled;
  bool timerRunning;
  friend bool operator==(const RunMode&, const RunMode&) = default;
};
inline std::ostream& operator<<(std::ostream& out, const RunMode& m) {
  return out << '{' << m.label << ", step " << (m.stepEnabled ? "on" : "off") << ", timer "
             << (m.timerRunning ? "running" : "stopped") << '}';
}
inline const RunMode kStopped{"Start", true, false};
inline const RunMode kRunning{"Pause", false, true};
inline const RunMode kPaused{"Continue", true, false};

inline RunMode modeOf(const wxButton& start, const wxButton& step, const wxTimer& timer) {
  return {Vokri::fromWx(start.GetLabel()), step.IsEnabled(), timer.IsRunning()};
}

// Answers the next modal dialogs in place of a user and records what they showed.
class DialogAnswer : public wxModalDialogHook {
 public:
  struct Seen {
    bool fileDialog = false;
    std::string title, message, directory, filename, wildcard;
    long style = 0;
    wxWindow* parent = nullptr;
  };

  // A file dialog gets `path` chosen and ends with OK; without a path it is cancelled.
  explicit DialogAnswer(std::optional<std::string> path = std::nullopt) : path_(std::move(path)) {
    Register();
  }

  std::vector<Seen> seen;
  std::function<void()> whileOpen;

 protected:
  int Enter(wxDialog* dialog) override {
    Seen s;
    s.parent = dialog->GetParent();
    if (auto* file = dynamic_cast<wxFileDialog*>(dialog)) {
      s.fileDialog = true;
      s.title = Vokri::fromWx(file->GetMessage());
      s.directory = Vokri::fromWx(file->GetDirectory());
      s.filename = Vokri::fromWx(file->GetFilename());
      s.wildcard = Vokri::fromWx(file->GetWildcard());
      s.style = file->GetWindowStyle();
    } else if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
      s.title = Vokri::fromWx(box->GetTitle());
      s.message = Vokri::fromWx(box->GetMessage());
      s.style = box->GetMessageDialogStyle();
    }
    seen.push_back(s);
    if (whileOpen) whileOpen();
    if (!s.fileDialog) return wxID_OK;
    if (!path_) return wxID_CANCEL;
    // The native chooser selects a file only once it has read the folder.
    auto* file = static_cast<wxFileDialog*>(dialog);
    file->SetPath(Vokri::toWx(*path_));
    waitFor([&] { return Vokri::fromWx(file->GetPath()) == *path_; }, std::chrono::seconds(10));
    return wxID_OK;
  }

 private:
  std::optional<std::string> path_;
};

// Plain pictures for the board where it looks for them, so that painting logs no missing file.
inline void writePictures() {
  fs::create_directories("data/24");
  const auto save = [](int width, int height, unsigned char grey, const std::string& path,
                       wxBitmapType type) {
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), grey, grey, grey);
    if (!picture.SaveFile(path, type)) throw std::runtime_error("cannot write " + path);
  };
  save(500, 375, 230, "data/background.jpg", wxBITMAP_TYPE_JPEG);
  for (int count = 1; count <= 10; ++count) {
    save(24, 24, 100, "data/24/" + std::to_string(count) + ".png", wxBITMAP_TYPE_PNG);
  }
  for (const char* name : {"robotUp", "robotRi", "robotDo", "robotLe"}) {
    save(24, 24, 40, std::string("data/24/") + name + ".png", wxBITMAP_TYPE_PNG);
  }
}

// A scratch working folder with maps/, programs/ and the board's pictures; the test runs in it.
class WorkFolder {
 public:
  WorkFolder() : previous_(fs::current_path()) {
    dir_.folder("maps");
    dir_.folder("programs");
    fs::current_path(dir_.root());
    writePictures();
  }
  ~WorkFolder() { fs::current_path(previous_); }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  void write(const std::string& name, const std::string& content) const {
    dir_.write(name, content);
  }
  std::string absolute(const std::string& name) const { return (dir_.root() / name).string(); }

 private:
  TempDir dir_;  // removed after the working folder is restored
  fs::path previous_;
};

// The real main window, built in a work folder of its own and driven through its own events.
class WindowFixture : public testing::Test {
 protected:
  void SetUp() override { wxLog::DisableTimestamp(); }
  void TearDown() override {
    if (!window) return;
    window->stepTimer()->Stop();
    // The window's log target dies with the window.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    if (!wxTheApp->IsScheduledForDestruction(window)) window->Destroy();
    for (int i = 0; i < 5; ++i)
      wxYield();
  }

  void open(const std::string& map, const std::vector<std::string>& programs) {
    paints = 0;
    window = Vokri::buildMainWindow(map, programs);
    ASSERT_NE(window, nullptr);
    window->boardPanel()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
      ++paints;
      event.Skip();
    });
    // The first paint comes once the window is on the screen.
    ASSERT_TRUE(waitFor([this] { return paints > 0; }, std::chrono::seconds(10)));
  }

  void press(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }
  void key(int character) {
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = character;
    event.m_uniChar = character;
    event.SetEventObject(window->boardPanel());
    window->boardPanel()->ProcessWindowEvent(event);
  }
  void tick() { window->stepTimer()->Notify(); }
  void speed(int value) {
    wxSlider* slider = window->speedSlider();
    slider->SetValue(value);
    wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
    event.SetEventObject(slider);
    event.SetInt(value);
    slider->ProcessWindowEvent(event);
  }
  void menu(const char* menuTitle, const char* item) {
    const int id = window->GetMenuBar()->FindMenuItem(menuTitle, item);
    ASSERT_NE(id, wxNOT_FOUND) << item;
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
  }

  RunMode mode() const {
    return modeOf(*window->startButton(), *window->stepButton(), *window->stepTimer());
  }
  std::string log() const { return logOf(*window->logCtrl()); }
  void flushPaints() { window->boardPanel()->Update(); }
  // Whether the board was asked to repaint since the last look.
  bool repainted() {
    const int before = paints;
    flushPaints();
    return paints > before;
  }
  const World::Robots& robots() { return window->robotsVar().get(); }

  WorkFolder work;
  Vokri::MainWindow* window = nullptr;
  int paints = 0;
};

}  // namespace WindowTesting
