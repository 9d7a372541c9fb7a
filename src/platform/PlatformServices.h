// Services through which the program reaches the desktop: the display's DPI,
// opening a web address, and the open and save panels under the names of the
// tinyfiledialogs kit that the program's callers use.
#pragma once
#include <optional>
#include <string>

// The diagonal DPI of the first display, rounded; 96 when the display reports none.
int GetPlatformDPI();
// The rounding of a reported diagonal DPI (halves away from zero).
int RoundPlatformDPI(float diagonal_dpi);

struct DisplayDPI {
  float diagonal = 0, horizontal = 0, vertical = 0;
};
// The first display's DPI as it reports it; none when it reports none.
std::optional<DisplayDPI> GetDisplayDPI();
// "Compiled against SDL version a.b.c, linking against d.e.f."
std::string PlatformLibraryVersions();

// Hands an http or https address, or the file address of an existing local
// HTML page, to the desktop's opener (xdg-open, started detached and without a
// shell); 1 once the opener runs, 0 with an ERROR message otherwise (no opener,
// other schemes and files, blanks or control characters).
int OpenUrl(const char* url);
bool IsOpenableUrl(const char* url);
// The "file://" address of an absolute path, everything but the unreserved
// characters and "/" percent-encoded, so blanks or other bytes still make one address.
std::string FileUrl(const std::string& absolute_path);

// The shared answer buffer of the dialogs; a panel's result points into it.
extern char tinyfd_response[1024];

// The chosen path, or null when cancelled. Only the title and the default name
// or path are used; a path that does not fit the buffer is refused (null, ERROR).
// Keys and text typed into the program's window while a panel stands are dropped
// when it closes.
const char* tinyfd_saveFileDialog(const char* title, const char* default_path_and_file, int num_patterns,
                                  const char* const* filter_patterns, const char* filter_description);
const char* tinyfd_openFileDialog(const char* title, const char* default_path_and_file, int num_patterns,
                                  const char* const* filter_patterns, const char* filter_description,
                                  int allow_multiple_selects);
