// Start-up without the toolkit: turning the command line into names and paths, and finding the
// first named file that does not exist.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Main {

struct Names {
  std::string mapName;
  std::vector<std::string> programNames;
  friend bool operator==(const Names&, const Names&) = default;
};

// Splits at every separator; a separator at the very end starts no further part, so "" gives
// no part, "a," gives "a" and ",," gives two empty parts.
std::vector<std::string> breakIntoParts(std::string_view text, char separator);

// For two or more arguments: the map name and the second argument split at ",". Later
// arguments are ignored.
Names getNames(const std::vector<std::string>& arguments);

// The names for the arguments after the program's own: none gives "empty" and ["empty"], one
// gives that map (not split) and ["empty"], more go through getNames.
Names namesFromArguments(const std::vector<std::string>& arguments);

std::string mapPath(std::string_view mapName);
std::string programPath(std::string_view programName);

// True exactly when the status query succeeds and the entry is not a folder; a path that
// cannot be examined counts as missing.
bool fileExists(const std::string& path);

struct MissingFile {
  bool allPresent;
  std::string path;  // the first missing path; empty when all are present
  friend bool operator==(const MissingFile&, const MissingFile&) = default;
};

// Tests the paths in order and stops at the first missing one.
MissingFile firstMissingFile(const std::vector<std::string>& paths);

std::string missingMapMessage(std::string_view path);
std::string missingProgramMessage(std::string_view path);

}  // namespace Main
