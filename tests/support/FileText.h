#pragma once
// The whole of a file as bytes, for tests that check what was written.
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// Empty when the file cannot be read.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testsupport
