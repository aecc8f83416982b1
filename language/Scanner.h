// Source positions and the table-driven scanner shared by both lexers.
// (The engine's description and the rest of its interface are added with the engine.)
#pragma once

#include <cstdint>
#include <string>

namespace Scanner {

// The place of a character in a text.
struct SourcePos {
  std::int64_t offset = 0;  // characters before this one, from 0
  std::int64_t lineNo = 1;  // from 1
  std::int64_t colNo = 1;   // from 1
  friend bool operator==(const SourcePos&, const SourcePos&) = default;
};

inline constexpr SourcePos startPos{0, 1, 1};

}  // namespace Scanner
