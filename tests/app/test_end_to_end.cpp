// Drives the real program as a user would, with xdotool on the test command's X display: keys
// go to the focused window, and the log is read back by selecting it and copying it to the
// clipboard. Every wait is bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/image.h>

#include "app/XRequests.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kSep = " - - - - - - - - - - - - -";

// Output and exit status of a shell command.
struct Shell {
  std::string out;
  int status;
};

Shell sh(const std::string& command) {
  Shell result{"", -1};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    result.out.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The toolkit's log target puts a time stamp before every message; the rest is ours.
std::string withoutTimeStamps(const std::string& text) {
  static const std::regex stamp("^[0-9]{1,2}:[0-9]{2}:[0-9]{2}( ?[AP]M)?: ", std::regex::multiline);
  return std::regex_replace(text, stamp, "");
}

std::string logged(std::initializer_list<std::string> messages) {
  std::string text;
  for (const std::string& m : messages)
    text += m + "\n";
  return text;
}

// Plain pictures wherever the board would miss one, so that painting logs nothing.
void writeMissingPictures(const fs::path& data) {
  static const bool handlers = (wxInitAllImageHandlers(), true);
  (void)handlers;
  fs::create_directories(data / "24");
  const auto save = [](int width, int height, const fs::path& path, wxBitmapType type) {
    if (fs::exists(path)) return;
    wxImage picture(width, height);
    picture.SetRGB(wxRect(0, 0, width, height), 120, 120, 120);
    if (!picture.SaveFile(path.string(), type)) throw std::runtime_error("cannot write picture");
  };
  save(500, 375, data / "background.jpg", wxBITMAP_TYPE_JPEG);
  for (int count = 1; count <= 10; ++count) {
    save(24, 24, data / "24" / (std::to_string(count) + ".png"), wxBITMAP_TYPE_PNG);
  }
  for (const char* name : {"robotUp", "robotRi", "robotDo", "robotLe"}) {
    save(24, 24, data / "24" / (std::string(name) + ".png"), wxBITMAP_TYPE_PNG);
  }
}

// The program running in a folder of its own, with its standard output in a file.
class Program {
 public:
  Program() {
    std::string pattern = (fs::temp_directory_path() / "vokri-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    fs::create_directory(dir_ / "maps");
    fs::create_directory(dir_ / "programs");
    if (const char* source = getenv("VOKRI_SOURCE_DIR")) {
      std::error_code ignored;
      fs::copy(fs::path(source) / "data", dir_ / "data", fs::copy_options::recursive, ignored);
    }
    writeMissingPictures(dir_ / "data");
    write("maps/walk.map", "R (0, 0, 1)\n");
    write("programs/walk.vk", "main = go_forward &> turn_right\n");
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void write(const std::string& relative, const std::string& content) const {
    std::ofstream(dir_ / relative, std::ios::binary) << content;
  }

  void start(const std::string& map, const std::string& programs) {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(126);
      const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      execl(VOKRI_BINARY, VOKRI_BINARY, map.c_str(), programs.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // The exit status, or nothing when the program has not ended within `limit`.
  std::optional<int> waitForExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }

  std::string standardOutput() const { return readFile(dir_ / "stdout.txt"); }
  std::string standardError() const { return readFile(dir_ / "stderr.txt"); }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
};

// The program's main window on the display, found by its title.
class Window {
 public:
  bool find() {
    const Shell found =
        sh("timeout 20 xdotool search --sync --onlyvisible --name '^Vokri the Robot$' 2>/dev/null");
    std::istringstream ids(found.out);
    ids >> id_;
    return !id_.empty();
  }

  // Without a window manager the window must be given the input focus itself; retried, as
  // the window may not take it at the first try.
  bool focus() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (sh("timeout 5 xdotool windowfocus --sync " + id_).status == 0) return true;
      std::this_thread::sleep_for(200ms);
    }
    return false;
  }

  void key(const std::string& keys) { sh("xdotool key --delay 50 " + keys); }

  // What the window manager sends when the user clicks the window's close box.
  bool clickCloseBox() { return XRequests::requestClose(std::stoul(id_)); }

  // The board lies at the top of the window, the log right below it (501 x 376, a gap of 5,
  // then 500 x 100); a click gives either the keyboard focus.
  void clickBoard() { click(250, 150); }
  // Reset, in the row of controls below the log; the board gets the focus back.
  void clickReset() {
    click(400, 528);
    clickBoard();
  }

  // The whole log as the user would copy it: click into it, select all, copy, then give the
  // board its focus back.
  std::string readLog() {
    // A marker first, so that a copy that did not happen is not taken for the log.
    sh("printf unread | xclip -selection clipboard -i >/dev/null 2>&1");
    click(250, 461);
    key("ctrl+a ctrl+c");
    std::string text;
    for (int attempt = 0; attempt < 20; ++attempt) {
      std::this_thread::sleep_for(100ms);
      text = sh("timeout 5 xclip -o -selection clipboard").out;
      if (text != "unread") break;
    }
    clickBoard();
    return text;
  }

 private:
  void click(int x, int y) {
    sh("xdotool mousemove --window " + id_ + " " + std::to_string(x) + " " + std::to_string(y) +
       " click 1");
    std::this_thread::sleep_for(200ms);
  }

  std::string id_;
};

class EndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display: run under xvfb-run";
  }

  void open(const std::string& map = "walk", const std::string& programs = "walk") {
    program.start(map, programs);
    ASSERT_TRUE(window.find()) << "no window appeared\n" << program.standardError();
    ASSERT_TRUE(window.focus());
  }

  // The log once it reads `expected`, or as it last read when the wait is over.
  std::string logOnceItReads(const std::string& expected, int attempts = 10) {
    std::string log;
    for (int attempt = 0; attempt < attempts; ++attempt) {
      log = withoutTimeStamps(window.readLog());
      if (log == expected) break;
      std::this_thread::sleep_for(500ms);
    }
    return log;
  }

  // The program ends soon after `what`, with status 0 and nothing on standard output.
  void expectCleanEndAfter(const char* what) {
    const std::optional<int> status = program.waitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "still running after " << what;
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(program.standardOutput(), "");
  }

  void quitWithKeyQ() {
    window.key("q");
    expectCleanEndAfter("q");
  }

  Program program;
  Window window;
};

TEST_F(EndToEnd, KeyPRunsTheRobotsUntilTheyFinishAndKeyQEndsTheProgram) {
  open();
  window.key("p");
  // Three ticks at 250 ms: two with lines, the third ends the run.
  const std::string expected =
      logged({kSep, "Robot 1: Moving forward", kSep, "Robot 1: Turning right"});
  std::string log;
  for (int attempt = 0; attempt < 10; ++attempt) {
    std::this_thread::sleep_for(attempt == 0 ? 1500ms : 1000ms);
    log = withoutTimeStamps(window.readLog());
    if (log == expected) break;
  }
  EXPECT_EQ(log, expected);

  // Every program has finished: one more step logs nothing.
  window.key("s");
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(withoutTimeStamps(window.readLog()), expected);

  quitWithKeyQ();
}

TEST_F(EndToEnd, TheCloseBoxEndsTheProgram) {
  open();
  window.key("p");  // closed while the robots run, as a user might
  ASSERT_TRUE(window.clickCloseBox());
  expectCleanEndAfter("the close box");
}

TEST_F(EndToEnd, CtrlQEndsTheProgram) {
  open();
  window.key("ctrl+q");
  expectCleanEndAfter("Ctrl+Q");
}

// A learner's file with one giant name: the error that quotes it is shown cut, and the window
// stays usable through steps and Reset, which logs the error again.
TEST_F(EndToEnd, AGiantTokenIsShownCutAndTheWindowGoesOnAnsweringKeys) {
  const std::string name(16 << 20, 'a');
  program.write("maps/pair.map", "R (0, 0, 1) R (40, 0, 1)\n");
  program.write("programs/giant.vk", "main " + name + "\n");
  open("pair", "walk,giant");

  const std::string error = "ERROR in programs/giant.vk : Line 1: Parse error on string \"";
  const std::size_t leftOut = error.size() + name.size() + 1 - 1000;
  const std::string errorLines = "\n" + error + std::string(1000 - error.size(), 'a') + " ... [" +
                                 std::to_string(leftOut) + " characters left out]\n" +
                                 "  -> Using empty program instead\n";
  EXPECT_EQ(logOnceItReads(errorLines), errorLines);

  window.key("s");
  window.clickReset();
  window.key("s s");
  EXPECT_EQ(logOnceItReads(errorLines + logged({kSep, "Robot 1: Moving forward", kSep,
                                                "Robot 1: Turning right"})),
            errorLines + logged({kSep, "Robot 1: Moving forward", kSep, "Robot 1: Turning right"}));
  quitWithKeyQ();
}

}  // namespace
