#include "platform/PlatformServices.h"

#include <SDL.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "dialogs/dialogs.h"
#include "foundation/BoundedText.h"
#include "foundation/DetachedProcess.h"
#include "foundation/debugx.h"

char tinyfd_response[1024];

int RoundPlatformDPI(float diagonal_dpi) { return static_cast<int>(std::roundf(diagonal_dpi)); }

int GetPlatformDPI() {
  const std::optional<DisplayDPI> dpi = GetDisplayDPI();
  return dpi ? RoundPlatformDPI(dpi->diagonal) : 96;
}

std::optional<DisplayDPI> GetDisplayDPI() {
  DisplayDPI dpi;
  if (SDL_GetDisplayDPI(0, &dpi.diagonal, &dpi.horizontal, &dpi.vertical) != 0) return std::nullopt;
  return dpi;
}

std::string PlatformLibraryVersions() {
  SDL_version compiled, linked;
  SDL_VERSION(&compiled);
  SDL_GetVersion(&linked);
  char text[128];
  std::snprintf(text, sizeof text, "Compiled against SDL version %d.%d.%d, linking against %d.%d.%d.", compiled.major,
                compiled.minor, compiled.patch, linked.major, linked.minor, linked.patch);
  return text;
}

namespace {

// The path of a "file://" address with its %XX escapes decoded; empty when an
// escape is malformed or decodes to a NUL.
std::string DecodedFilePath(const std::string& address) {
  std::string path;
  for (size_t i = std::strlen("file://"); i < address.size(); ++i) {
    if (address[i] != '%') {
      path += address[i];
      continue;
    }
    if (i + 2 >= address.size() || !std::isxdigit(static_cast<unsigned char>(address[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(address[i + 2])))
      return "";
    const char byte = static_cast<char>(std::stoi(address.substr(i + 1, 2), nullptr, 16));
    if (byte == '\0') return "";
    path += byte;
    i += 2;
  }
  return path;
}

// Local addresses are limited to existing HTML pages (the program's help), so
// no other local file is handed to whatever the desktop opens it with.
bool IsLocalHtmlPage(const std::string& address) {
  const std::filesystem::path path(DecodedFilePath(address));
  const std::string extension = path.extension().string();
  std::error_code error;
  return path.is_absolute() && (extension == ".html" || extension == ".htm") &&
         std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string FileUrl(const std::string& absolute_path) {
  std::string address = "file://";
  for (const unsigned char c : absolute_path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      address += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      address += escape;
    }
  }
  return address;
}

bool IsOpenableUrl(const char* url) {
  if (!url) return false;
  const std::string text(url);
  const auto starts_with = [&text](const char* scheme) {
    const size_t length = std::strlen(scheme);
    return text.size() > length && SDL_strncasecmp(text.c_str(), scheme, length) == 0;
  };
  const bool web = starts_with("http://") || starts_with("https://");
  if (!web && !(starts_with("file:///") && IsLocalHtmlPage(text))) return false;
  for (const unsigned char c : text)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

namespace {

constexpr const char* kUrlOpener = "xdg-open";

}  // namespace

int OpenUrl(const char* url) {
  if (!IsOpenableUrl(url)) {
    QVLOG(ERROR, "Unable to open ", bounded_text::QuotedName(url ? url : ""),
          ": only web addresses and existing local HTML pages are opened.\n");
    return 0;
  }
  // Detached: the opener may wait for the browser it starts, and the window must not.
  const DetachedStart start = startDetached({kUrlOpener, url});
  if (start.not_found) {
    QVLOG(ERROR, "Unable to open ", bounded_text::QuotedName(url), ": no program to open web pages was found (",
          kUrlOpener, " is not installed).\n");
    return 0;
  }
  if (!start.started) {
    QVLOG(ERROR, "Unable to open ", bounded_text::QuotedName(url), ": ", start.error, "\n");
    return 0;
  }
  return 1;
}

namespace {

// The panels' trace lines go to the error stream, as a desktop system log would
// show them: at every log level, apart from the program's own log.
void PanelTrace(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// While a panel stands, it has the user's attention: keys and text typed meanwhile
// into the program's window wait in its event queue and would otherwise reach
// whatever the program shows next (a name prompt). They are dropped when the
// panel closes, pending ones SDL has not read yet included.
class DropKeysTypedMeanwhile {
 public:
  DropKeysTypedMeanwhile() = default;
  DropKeysTypedMeanwhile(const DropKeysTypedMeanwhile&) = delete;
  DropKeysTypedMeanwhile& operator=(const DropKeysTypedMeanwhile&) = delete;
  ~DropKeysTypedMeanwhile() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);  // key down and up, text editing and input
#if SDL_VERSION_ATLEAST(2, 0, 22)
    SDL_FlushEvent(SDL_TEXTEDITING_EXT);
#endif
  }
};

// The panel's answer, with what was typed while it stood dropped.
template <class Panel>
std::optional<std::string> RunPanel(Panel panel) {
  const DropKeysTypedMeanwhile drop_keys;
  return panel();
}

// Copies a chosen path into the shared buffer; a path that does not fit is
// refused rather than cut, since a cut path names another file.
const char* KeepResponse(const std::optional<std::string>& path, const char* trace) {
  if (!path) return nullptr;
  if (path->size() >= sizeof tinyfd_response || path->find('\0') != std::string::npos) {
    QVLOG(ERROR, "Chosen path is too long (", path->size(), " bytes): refused\n");
    return nullptr;
  }
  PanelTrace(std::string(trace) + " filename = " + bounded_text::ShownName(*path));
  std::memcpy(tinyfd_response, path->c_str(), path->size() + 1);
  return tinyfd_response;
}

}  // namespace

const char* tinyfd_saveFileDialog(const char* title, const char* default_path_and_file, int, const char* const*,
                                  const char*) {
  const auto path = RunPanel(
      [&] { return dialogs::SaveFile(title ? title : "", default_path_and_file ? default_path_and_file : ""); });
  PanelTrace(path ? "doSaveAs OK" : "doSaveAs Cancel");
  return KeepResponse(path, "doSaveAs");
}

const char* tinyfd_openFileDialog(const char* title, const char* default_path_and_file, int, const char* const*,
                                  const char*, int) {
  PanelTrace("doOpen");
  const auto path = RunPanel(
      [&] { return dialogs::OpenFile(title ? title : "", default_path_and_file ? default_path_and_file : ""); });
  PanelTrace(path ? "doOpen got OK" : "doOpen got Cancel");
  return KeepResponse(path, "doOpen");
}
