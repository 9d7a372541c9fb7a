#pragma once
// The installation directory (where "x/resources/" lies) and the per-user storage
// directory (the user's "prefs.json" and "sequences.json"). Both texts end in "/"
// when they come from SDL; callers append names directly.
#include <string>

// SDL's base path, asked for until SDL gives one.
const std::string& app_install_path();
// Replaces the installation directory (tests and runs from a source tree).
void set_app_install_path(const std::string& path);

// SDL's per-user path for "quorvane"/"Quorvane", fetched and created on the first
// call unless set_app_pref_path gave one before; empty means the user's files are
// neither read nor written.
const std::string& app_pref_path();
// Taken unchanged: no test, no separator added, nothing created.
void set_app_pref_path(const std::string& path);
