#include "foundation/AppPaths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "foundation/AtomicFile.h"
#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"

namespace {

// Never destroyed, so code running at exit can still ask for the paths.
std::string& install_path_text() {
  static auto& text = *new std::string;
  return text;
}

// The per-user folder, why there is none, and whether start-up chose it (so that
// the default is neither asked for nor made).
struct PrefFolder {
  std::string path;
  std::string failure;
  bool chosen = false;
  bool read_only = false;
};

PrefFolder& pref_folder() {
  static auto& folder = *new PrefFolder;
  return folder;
}

// Empty when a file can be made in the folder; else why not, naming it.
std::string unwritable_reason(const std::string& folder) {
  std::string error;
  if (atomic_file::canWriteBeside(folder + "prefs.json", error)) return std::string();
  return "the folder " + bounded_text::QuotedName(folder) + " cannot be written: " + error;
}

std::string executable_folder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !executable.has_parent_path()) return std::string();
  return executable.parent_path().string() + "/";
}

std::string user_data_folder() {
  // A relative data home would name another folder from every working folder:
  // the base-directory convention ignores it.
  if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && data_home[0] == '/')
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
    PrefFolder& folder = pref_folder();
    if (folder.path.empty() && !folder.chosen) {
      folder.path = user_data_folder();
      // Without a folder nothing of the user's is read or written, and the user is told.
      // Only the user may read what is kept there.
      if (folder.path.empty()) {
        folder.failure = "no home folder is set (HOME)";
      } else if (!mkpath(folder.path, 0700)) {
        folder.failure =
            "the folder " + bounded_text::QuotedName(folder.path) + " cannot be made: " + std::strerror(errno);
        folder.path.clear();
      } else if (!folder.read_only) {
        folder.failure = unwritable_reason(folder.path);
        if (!folder.failure.empty()) folder.path.clear();
      }
    }
    return true;
  }();
  (void)initialised;
  return pref_folder().path;
}

const std::string& app_pref_path_failure() {
  app_pref_path();
  return pref_folder().failure;
}

void set_app_pref_path(const std::string& path) {
  pref_folder().path = path;
  pref_folder().failure.clear();
}

void read_only_app_pref_path() { pref_folder().read_only = true; }

bool choose_app_pref_path(const std::string& path) {
  PrefFolder& folder = pref_folder();
  folder.chosen = true;
  folder.failure = unwritable_reason(path);
  folder.path = folder.failure.empty() ? path : std::string();
  return folder.failure.empty();
}
