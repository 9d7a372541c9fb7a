#pragma once
// The whole of a file as bytes, for tests that write what a program reads and check
// what it wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

// Empty when the file cannot be read.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes `bytes` the whole of the file, with the folders above it. A file that cannot
// be written fails the test by name: what the test checks next would mislead.
inline bool WriteAll(const std::string& path, std::string_view bytes) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ignored;
  if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (out) return true;
  ADD_FAILURE() << "cannot write " << path;
  return false;
}

}  // namespace testsupport
