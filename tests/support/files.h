#pragma once
// Small helpers the tests share: file text, output lines, code points and
// the log's lines.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log.h"

namespace dd::test {

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline std::vector<std::string> NonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) lines.push_back(l);
  return lines;
}

// Code points of well-formed UTF-8, decoded here on their own so a test can
// check the text services' output against code points written out by hand.
inline std::vector<uint32_t> CodePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// Collects log lines for the length of a test.
class LogCapture {
 public:
  LogCapture() {
    SetLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { SetLogSink([](const std::string& line) { fprintf(stderr, "%s\n", line.c_str()); }); }
  std::vector<std::string> lines;
};

}  // namespace dd::test
