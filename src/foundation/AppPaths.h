#pragma once
// The installation directory (where "x/resources/" lies) and the per-user storage
// directory (the user's "prefs.json" and "sequences.json"). Both texts end in "/"
// when found here; callers append names directly.
#include <string>

// The folder of the running executable, asked for until one is found.
const std::string& app_install_path();
// Replaces the installation directory (tests and runs from a source tree).
void set_app_install_path(const std::string& path);

// "$XDG_DATA_HOME/quorvane/Quorvane/" (else under "$HOME/.local/share/", the
// folder SDL's per-user path names; a relative XDG_DATA_HOME is ignored), made
// (mode 0700) on the first call unless set_app_pref_path or choose_app_pref_path
// gave one before; empty means the user's files are neither read nor written.
const std::string& app_pref_path();
// Why app_pref_path found or made no folder, naming the folder wanted; empty when
// it did, or when set_app_pref_path chose the folder.
const std::string& app_pref_path_failure();
// For a run that writes nothing: the default folder is read even when no file can
// be made in it. Only a call before the first app_pref_path counts.
void read_only_app_pref_path();
// Taken unchanged: no test, no separator added, nothing created.
void set_app_pref_path(const std::string& path);
// The folder the user named (ending in "/"), used when a file can be made in it;
// otherwise there is none, as for a folder that cannot be made, and
// app_pref_path_failure says why. The default folder is not asked for then.
bool choose_app_pref_path(const std::string& path);
