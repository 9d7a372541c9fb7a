// A fresh folder of the test's own under the system's temporary folder, removed with
// all it holds (also when a test made it read-only) when it goes out of scope. A test
// writes only here, never into the build or source tree.
#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "support/HangGuard.h"

namespace testsupport {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern + "/";
  }
  // Never throws: a detached child of the test (a stand-in opener) may still be
  // writing here, and a file it makes while the folder is being removed leaves a
  // folder "not empty"; the removal is then tried again, within the hang guard.
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    WaitUntil(
        [this] {
          std::error_code error;
          std::filesystem::remove_all(path_, error);
          return error != std::errc::directory_not_empty;
        },
        HangGuard(std::chrono::seconds(1)));
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending in "/".
  const std::string& path() const { return path_; }
  // A path below it.
  std::string operator/(const std::string& relative) const { return path_ + relative; }

 private:
  std::string path_;
};

}  // namespace testsupport
