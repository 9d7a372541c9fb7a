#pragma once
// The whole of a file as bytes, for tests that write what a program reads and check
// what it wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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

// Every file of a folder (not below it) with its bytes, to compare a folder before
// and after a run.
inline std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    contents[entry.path().filename().string()] = ReadAll(entry.path().string());
  return contents;
}

}  // namespace testsupport
