// Start-up: the command line, the paths it names and the existence checks. The program itself
// runs as a process in a scratch folder, with its standard output and error captured.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/StartUp.h"

namespace fs = std::filesystem;
using Main::breakIntoParts;
using Main::MissingFile;
using Main::Names;
using testing::HasSubstr;

namespace {

// A fresh folder that the test can fill with maps/, programs/ and data/ as it needs.
class ScratchDir {
 public:
  // mkdtemp replaces the trailing six X characters in place, so the pattern's own buffer is passed
  // and, once filled in, kept as the unique root of this test's files.
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "vokri-startup-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_root = pattern;
  }
  // The error_code overload of remove_all reports failure through `ignored` instead of throwing,
  // so a cleanup problem cannot throw out of a destructor.
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
  }
  // Copying is deleted because every copy's destructor would remove the same tree.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const fs::path& root() const { return m_root; }

  // Creates any missing parent folders first, then writes `text` in binary mode so bytes pass
  // unchanged; an existing file is truncated, and the default empty text gives an empty file,
  // which is all an existence check needs.
  void file(const std::string& relative, const std::string& text = "") const {
    const fs::path path = m_root / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  void folder(const std::string& relative) const { fs::create_directories(m_root / relative); }

 private:
  fs::path m_root;
};

// Captured result of one child run: both streams as raw bytes and the exit code.
struct Outcome {
  std::string out;
  std::string err;
  int exitStatus = -1;  // -1 when the process did not end normally
};

// Runs `binary` in `dir` without a display, so that a run whose checks all pass cannot open
// a window: it ends at once because the toolkit cannot start, with nothing on standard output.
Outcome runWithoutDisplay(std::string binary, const fs::path& dir,
                          const std::vector<std::string>& args) {
  // One pipe per stream so standard output and standard error stay apart in the Outcome.
  int outPipe[2];
  int errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  // Child side: point both streams at the pipes, drop both display variables, enter `dir` and
  // replace itself with `binary`.
  if (pid == 0) {
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // Exit codes 126 and 127 differ from the status 1 the tests expect, so a failed chdir or execv
    // can never pass for a real run.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    // execv needs a null-terminated array of non-const char pointers, so the arguments are copied
    // and pointers taken into `binary` and the copies, which live until execv.
    std::vector<char*> argv;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);

  Outcome outcome;
  // Both read ends are polled together so the child cannot block on one full pipe while the other
  // is being read.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  // Counts read ends not yet at end of file; the loop stops when both are closed or after 30
  // seconds.
  int open = 2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    // A one-second poll timeout makes the deadline be checked again even while the child is
    // silent; a timeout or a poll error just loops.
    if (::poll(fds, 2, 1000) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // Closed slots carry fd -1; POLLHUP is accepted as well so the final read that returns zero
      // still takes place.
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      char buffer[4096];
      // Zero means the child closed its end, usually by exiting; a negative result is an error;
      // both close the slot and lower `open`.
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // Reached with a pipe still open only after the deadline; killing the child keeps the waitpid
  // below from hanging.
  if (open > 0) ::kill(pid, SIGKILL);
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal, such as the SIGKILL above, leaves exitStatus at -1, which fails
  // every status check.
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  return outcome;
}

// VOKRI_BINARY names the program under test as a string macro supplied to the build.
Outcome runVokri(const fs::path& dir, const std::vector<std::string>& args) {
  return runWithoutDisplay(VOKRI_BINARY, dir, args);
}

// The expected texts are written out here instead of taken from Main, so they also check Main's
// own message builders.
std::string mapMessage(const std::string& path) {
  return "\nCouldn't find map-file \"" + path + "\", aborting!\n";
}
std::string programMessage(const std::string& path) {
  return "\nCouldn't find Vokri-codefile \"" + path + "\", aborting!\n";
}

// A trailing separator ends the last part without opening a new one: "a,," gives {"a", ""} and ""
// gives no parts at all.
TEST(BreakIntoParts, SplitsAtEverySeparatorButStartsNoPartAfterAFinalOne) {
  const struct {
    std::string text;
    std::vector<std::string> parts;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a,b", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a"}},
      {"a,,", {"a", ""}},
      {",", {""}},
      {",,", {"", ""}},
      {"ab,cd,,", {"ab", "cd", ""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(breakIntoParts(c.text, ','), c.parts) << "text \"" << c.text << "\"";
  }
}

// Only the given separator splits, so ',' survives when ';' is used; the three-byte length keeps
// the embedded zero byte that a C-string literal would cut short.
TEST(BreakIntoParts, TakesAnySeparatorAndKeepsOtherBytes) {
  EXPECT_EQ(breakIntoParts("a,b;c", ';'), (std::vector<std::string>{"a,b", "c"}));
  EXPECT_EQ(breakIntoParts(std::string("\xff\0x", 3), ','),
            (std::vector<std::string>{std::string("\xff\0x", 3)}));
}

// A million separators give a million empty parts; a split that recursed once per part could
// exhaust the stack at this depth.
TEST(BreakIntoParts, LongArgumentDoesNotExhaustTheStack) {
  const std::string separators(1'000'000, ',');
  const std::vector<std::string> parts = breakIntoParts(separators, ',');
  EXPECT_EQ(parts, std::vector<std::string>(1'000'000, ""));
}

// No arguments give map "empty" with programs {"empty"}; the first argument is the map unsplit;
// the second is split at commas, so "" gives no programs and "," gives {""}; later arguments are
// dropped.
TEST(Names, FromTheCommandLine) {
  const struct {
    std::vector<std::string> args;
    Names names;
  } cases[] = {
      {{}, {"empty", {"empty"}}},        {{"m"}, {"m", {"empty"}}},
      {{"a,b"}, {"a,b", {"empty"}}},  // one argument is never split
      {{""}, {"", {"empty"}}},           {{"m", ""}, {"m", {}}},
      {{"m", ","}, {"m", {""}}},         {{"m", "a,a"}, {"m", {"a", "a"}}},
      {{"m", "a", "zzz"}, {"m", {"a"}}}, {{"", "a,,b", "c,d", "e"}, {"", {"a", "", "b"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Main::namesFromArguments(c.args), c.names) << "arguments: " << c.args.size();
    // getNames is compared only when there are two or more arguments; for fewer only
    // namesFromArguments is checked.
    if (c.args.size() >= 2) {
      EXPECT_EQ(Main::getNames(c.args), c.names);
    }
  }
}

// Folder and extension are added without any normalising: "x.vk" becomes "programs/x.vk.vk" and
// "../m %s" stays as written.
TEST(Paths, AlwaysAddFolderAndExtension) {
  EXPECT_EQ(Main::programPath("a"), "programs/a.vk");
  EXPECT_EQ(Main::programPath("x.vk"), "programs/x.vk.vk");
  EXPECT_EQ(Main::programPath("sub/x"), "programs/sub/x.vk");
  EXPECT_EQ(Main::programPath(""), "programs/.vk");
  EXPECT_EQ(Main::mapPath("m"), "maps/m.map");
  EXPECT_EQ(Main::mapPath(""), "maps/.map");
  EXPECT_EQ(Main::mapPath("../m %s"), "maps/../m %s.map");
}

// Percent signs in the path show that it is inserted as text, not read as a format.
TEST(Messages, AreTheWholeOutputWithThePathBetweenQuotes) {
  EXPECT_EQ(Main::missingMapMessage("maps/m.map"),
            "\nCouldn't find map-file \"maps/m.map\", aborting!\n");
  EXPECT_EQ(Main::missingProgramMessage("programs/%s.vk"),
            "\nCouldn't find Vokri-codefile \"programs/%s.vk\", aborting!\n");
}

// Only a path that resolves to something other than a folder counts: links are followed, so a link
// to a file is true while a dangling link or a link to a folder is false, and any failed query
// gives false.
TEST(FileExists, OnlyAnExistingEntryThatIsNotAFolder) {
  const ScratchDir dir;
  dir.file("plain", "text");
  dir.file("empty");
  dir.folder("folder");
  fs::create_symlink(dir.root() / "plain", dir.root() / "link-to-file");
  fs::create_symlink(dir.root() / "folder", dir.root() / "link-to-folder");
  fs::create_symlink(dir.root() / "nowhere", dir.root() / "dangling");
  const std::string root = dir.root().string() + "/";
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {root + "plain", true},
      {root + "empty", true},
      {root + "link-to-file", true},
      {root + "missing", false},
      {root + "folder", false},
      {root + "folder/", false},
      {root + "link-to-folder", false},
      {root + "dangling", false},
      {root + "plain/below", false},           // the query fails: a file is not a folder
      {root + std::string(5000, 'x'), false},  // the query fails: the name is too long
      {root + std::string("plain\0x", 7), false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Main::fileExists(c.path), c.exists) << c.path.substr(0, 200);
  }
}

// All present, including the empty list and repeats, gives {true, ""}; otherwise the first missing
// path in list order is reported, and a folder counts as missing.
TEST(FirstMissingFile, StopsAtTheFirstMissingPathInListOrder) {
  const ScratchDir dir;
  dir.file("a");
  dir.file("b");
  dir.folder("f");
  const std::string a = (dir.root() / "a").string();
  const std::string b = (dir.root() / "b").string();
  const std::string f = (dir.root() / "f").string();
  const std::string x = (dir.root() / "x").string();
  const std::string y = (dir.root() / "y").string();
  EXPECT_EQ(Main::firstMissingFile({}), (MissingFile{true, ""}));
  EXPECT_EQ(Main::firstMissingFile({a, b, a}), (MissingFile{true, ""}));
  EXPECT_EQ(Main::firstMissingFile({a, x, y}), (MissingFile{false, x}));
  EXPECT_EQ(Main::firstMissingFile({y, x}), (MissingFile{false, y}));
  EXPECT_EQ(Main::firstMissingFile({a, f, x}), (MissingFile{false, f}));
}

// One row: the files and folders in the scratch folder, the arguments, and the exact standard
// output. An empty output means that every check passed; the run then ends only because the
// toolkit finds no display.
struct StartCase {
  const char* what;
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::vector<std::string> args;
  std::string out;
};

TEST(StartUp, ReportsTheFirstMissingFileOnStandardOutputOnly) {
  // 5000 characters is far past usual file name limits, so the query fails and the map is reported
  // as missing.
  const std::string longName(5000, 'n');
  const StartCase cases[] = {
      {"no argument, nothing there", {}, {}, {}, mapMessage("maps/empty.map")},
      {"no argument, default map there",
       {"maps/empty.map"},
       {},
       {},
       programMessage("programs/empty.vk")},
      {"no argument, both defaults there", {"maps/empty.map", "programs/empty.vk"}, {}, {}, ""},
      {"one argument names the map",
       {"maps/m.map"},
       {},
       {"m"},
       programMessage("programs/empty.vk")},
      {"one argument is not split", {}, {}, {"a,b"}, mapMessage("maps/a,b.map")},
      {"one argument with a comma, map there",
       {"maps/a,b.map"},
       {},
       {"a,b"},
       programMessage("programs/empty.vk")},
      {"empty map name", {}, {}, {"", "a"}, mapMessage("maps/.map")},
      {"empty map name, map there", {"maps/.map"}, {}, {""}, programMessage("programs/empty.vk")},
      {"map and program missing", {}, {}, {"m", "a"}, mapMessage("maps/m.map")},
      {"map is a folder", {"programs/a.vk"}, {"maps/m.map"}, {"m", "a"}, mapMessage("maps/m.map")},
      {"maps is a file", {"maps", "programs/a.vk"}, {}, {"m", "a"}, mapMessage("maps/m.map")},
      {"map name too long", {}, {}, {longName}, mapMessage("maps/" + longName + ".map")},
      {"empty program list tests no program", {"maps/m.map"}, {}, {"m", ""}, ""},
      {"empty program list, map missing", {}, {}, {"m", ""}, mapMessage("maps/m.map")},
      {"a lone comma names the empty program",
       {"maps/m.map"},
       {},
       {"m", ","},
       programMessage("programs/.vk")},
      {"two commas", {"maps/m.map"}, {}, {"m", ",,"}, programMessage("programs/.vk")},
      {"final empty part after a,,",
       {"maps/m.map", "programs/a.vk"},
       {},
       {"m", "a,,"},
       programMessage("programs/.vk")},
      {"inner empty part",
       {"maps/m.map", "programs/a.vk", "programs/b.vk"},
       {},
       {"m", "a,,b"},
       programMessage("programs/.vk")},
      {"a final comma starts no part", {"maps/m.map", "programs/a.vk"}, {}, {"m", "a,"}, ""},
      {"programs tested in order",
       {"maps/m.map", "programs/a.vk"},
       {},
       {"m", "a,b,c"},
       programMessage("programs/b.vk")},
      {"later missing program after an earlier one",
       {"maps/m.map"},
       {},
       {"m", "a,b"},
       programMessage("programs/a.vk")},
      {"program is a folder",
       {"maps/m.map"},
       {"programs/a.vk"},
       {"m", "a"},
       programMessage("programs/a.vk")},
      {"a repeated name is tested as often as it stands",
       {"maps/m.map"},
       {},
       {"m", "a,a"},
       programMessage("programs/a.vk")},
      {"further arguments are ignored", {"maps/m.map", "programs/a.vk"}, {}, {"m", "a", "zzz"}, ""},
      {"names are used as given",
       {"maps/m.map", "programs/x.vk"},
       {},
       {"m", "x.vk"},
       programMessage("programs/x.vk.vk")},
      {"a name with a folder",
       {"maps/m.map"},
       {"programs/sub"},
       {"m", "sub/x"},
       programMessage("programs/sub/x.vk")},
      {"quotes and percent signs are printed as they are",
       {"maps/m.map"},
       {},
       {"m", "%s %n \"q\""},
       programMessage("programs/%s %n \"q\".vk")},
      {"bytes that are not text",
       {"maps/m.map"},
       {},
       {"m", "\xE9t\xC3\xA9\xFF"},
       programMessage("programs/\xE9t\xC3\xA9\xFF.vk")},
  };
  // Each case gets a fresh ScratchDir, so files from one case never satisfy another's checks.
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchDir dir;
    for (const std::string& f : c.folders)
      dir.folder(f);
    for (const std::string& f : c.files)
      dir.file(f);
    const Outcome outcome = runVokri(dir.root(), c.args);
    EXPECT_EQ(outcome.out, c.out);
    // Status 1 both for a missing file and for a toolkit without display; after a missing file
    // the toolkit never starts, so the error stream stays empty.
    EXPECT_EQ(outcome.exitStatus, 1);
    // With an empty expected output the toolkit's own complaint is expected on standard error, so
    // the error stream is compared only after a missing file.
    if (!c.out.empty()) {
      EXPECT_EQ(outcome.err, "");
    }
  }
}

// The window tests start the toolkit themselves; one that cannot start must never pass for a
// clean run nor fail without a word.
TEST(StartUp, AWindowTestProgramWithoutDisplayFailsWithTheToolkitsReason) {
  // Run in an empty folder with no arguments; both the toolkit's reason and the window test's own
  // explanation must appear on standard error.
  const ScratchDir dir;
  const Outcome outcome = runWithoutDisplay(WINDOW_TEST_BINARY, dir.root(), {});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_THAT(outcome.err, HasSubstr("Unable to initialize GTK+, is DISPLAY set properly?"));
  EXPECT_THAT(outcome.err, HasSubstr("the toolkit did not start, so no window test ran"));
}

// Here the child's standard output is a plain file rather than a pipe, and the whole message must
// be in that file once the child has exited.
TEST(StartUp, MessageReachesAFileThatStandardOutputIsRedirectedTo) {
  const ScratchDir dir;
  const std::string outFile = (dir.root() / "out.txt").string();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDOUT_FILENO);
    if (::chdir(dir.root().c_str()) != 0) ::_exit(126);
    // Writable char arrays because execv takes non-const char pointers.
    char binary[] = VOKRI_BINARY;
    char map[] = "nothing";
    char* argv[] = {binary, map, nullptr};
    ::execv(binary, argv);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // ASSERT stops the test if the child died from a signal, since WEXITSTATUS would then be
  // meaningless.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(outFile, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration; the range reads the whole file as bytes.
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, mapMessage("maps/nothing.map"));
}

}  // namespace
