/*
 * Turns the command line into a map name and program names, builds their paths under maps/ and
 * programs/, checks that those files exist and words the message for a missing one. Missing
 * arguments fall back to "empty"; with two or more, the first names the map and the second is
 * split at commas, and any further ones are ignored.
 */
#include "app/StartUp.h"

#include <sys/stat.h>

namespace Main {

// Empty text gives no parts; "a,,b" gives "a", "", "b"; "a," gives only "a", since the empty rest
// ends the loop.
std::vector<std::string> breakIntoParts(std::string_view text, char separator) {
  // A loop rather than the recursive definition: a long argument must not exhaust the stack.
  std::vector<std::string> parts;
  while (!text.empty()) {
    const std::size_t at = text.find(separator);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) break;
    text.remove_prefix(at + 1);
  }
  return parts;
}

Names getNames(const std::vector<std::string>& arguments) {
  // Both at() calls are in range, as namesFromArguments calls this only with two or more
  // arguments.
  return Names{arguments.at(0), breakIntoParts(arguments.at(1), ',')};
}

Names namesFromArguments(const std::vector<std::string>& arguments) {
  switch (arguments.size()) {
    case 0:
      return Names{"empty", {"empty"}};
    case 1:
      return Names{arguments[0], {"empty"}};
    default:
      return getNames(arguments);
  }
}

std::string mapPath(std::string_view mapName) {
  return "maps/" + std::string(mapName) + ".map";
}

std::string programPath(std::string_view programName) {
  return "programs/" + std::string(programName) + ".vk";
}

bool fileExists(const std::string& path) {
  // stat() would see only the part before an embedded NUL, which is another path.
  if (path.find('\0') != std::string::npos) return false;
  struct stat status {};
  // A directory counts as missing, and so does any path that stat fails on.
  return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

MissingFile firstMissingFile(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // Paths are checked in order, so the first missing one is reported; true with an empty path
    // means all exist.
    if (!fileExists(path)) return MissingFile{false, path};
  }
  return MissingFile{true, ""};
}

std::string missingMapMessage(std::string_view path) {
  return "\nCouldn't find map-file \"" + std::string(path) + "\", aborting!\n";
}

std::string missingProgramMessage(std::string_view path) {
  return "\nCouldn't find Vokri-codefile \"" + std::string(path) + "\", aborting!\n";
}

}  // namespace Main
