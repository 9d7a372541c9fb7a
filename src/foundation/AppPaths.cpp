#include "foundation/AppPaths.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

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

// Copies and releases a text that SDL allocated; empty when SDL gave none.
std::string take_sdl_text(char* text) {
  if (!text) return std::string();
  std::string copy(text);
  SDL_free(text);
  return copy;
}

}  // namespace

const std::string& app_install_path() {
  std::string& text = install_path_text();
  if (text.empty()) text = take_sdl_text(SDL_GetBasePath());
  return text;
}

void set_app_install_path(const std::string& path) { install_path_text() = path; }

const std::string& app_pref_path() {
  static const bool initialised = [] {
    std::string& text = pref_path_text();
    if (text.empty()) {
      text = take_sdl_text(SDL_GetPrefPath("quorvane", "Quorvane"));
      if (!text.empty()) mkpath(text);
    }
    return true;
  }();
  (void)initialised;
  return pref_path_text();
}

void set_app_pref_path(const std::string& path) { pref_path_text() = path; }
