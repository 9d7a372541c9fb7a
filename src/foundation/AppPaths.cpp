#include "foundation/AppPaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"

namespace {

// Never destroyed, so code running at exit can still ask for the paths.
std::string& install_path_text() {
  static auto& text = *new std::string;
  return text;
}

std::string& pref_path_text() {
  static auto& text = *new std::string;
  return text;
}

std::string& pref_path_failure_text() {
  static auto& text = *new std::string;
  return text;
}

std::string executable_folder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !executable.has_parent_path()) return std::string();
  return executable.parent_path().string() + "/";
}

std::string user_data_folder() {
  if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && *data_home)
    return std::string(data_home) + "/quorvane/Quorvane/";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/quorvane/Quorvane/";
  return std::string();
}

}  // namespace

const std::string& app_install_path() {
  std::string& text = install_path_text();
  if (text.empty()) text = executable_folder();
  return text;
}

void set_app_install_path(const std::string& path) { install_path_text() = path; }

const std::string& app_pref_path() {
  static const bool initialised = [] {
    std::string& text = pref_path_text();
    if (text.empty()) {
      text = user_data_folder();
      // Without a folder nothing of the user's is read or written, and the user is told.
      if (text.empty()) {
        pref_path_failure_text() = "no home folder is set (HOME)";
      } else if (!mkpath(text)) {
        pref_path_failure_text() =
            "the folder " + bounded_text::QuotedName(text) + " cannot be made: " + std::strerror(errno);
        text.clear();
      }
    }
    return true;
  }();
  (void)initialised;
  return pref_path_text();
}

const std::string& app_pref_path_failure() {
  app_pref_path();
  return pref_path_failure_text();
}

void set_app_pref_path(const std::string& path) {
  pref_path_text() = path;
  pref_path_failure_text().clear();
}
