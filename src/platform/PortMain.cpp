#include "platform/PortMain.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/AppPaths.h"
#include "foundation/AtomicFile.h"
#include "foundation/BoundedText.h"
#include "foundation/JsonDepth.h"
#include "foundation/Preferences.h"
#include "foundation/FolderClaim.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"
#include "platform/AppBackendSDL2.h"
#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "platform/Version.h"
#include "tb/tb_debug.h"
#include "tb/tb_system.h"

namespace {

// The one backend of the process, from its creation until shut-down.
AppBackendSDL2* backend = nullptr;

std::string SdlVersions(const char* format) {
  SDL_version compiled;
  SDL_version linked;
  SDL_VERSION(&compiled);
  SDL_GetVersion(&linked);
  return fmt(format, compiled.major, compiled.minor, compiled.patch, linked.major, linked.minor, linked.patch);
}

void ApplySize(const std::string& text) {
  std::vector<int> base{0, 0, 0, 0};
  if (g_prefs.IsSet("MainWindow")) base = g_prefs.GetValue<std::vector<int>>("MainWindow", base, false);
  base.resize(4, 0);  // a short stored value is extended, never written past its end
  int width = 0, height = 0;
  if (std::sscanf(text.c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
    QVLOG(WARN, "Invalid --size parameter: ", bounded_text::QuotedName(text), "\n");
    return;
  }
  base[2] = width;
  base[3] = height;
  g_prefs.SetValue("MainWindow", nlohmann::json(base), false);
}

bool ApplySettings(const std::vector<std::string>& sets) {
  for (const std::string& text : sets) {
    try {
      const nlohmann::json setting = json_depth::parse(text, json_depth::kMaxValueDepth);
      const std::string name = setting.at("name").get<std::string>();
      g_prefs.SetValue(name.c_str(), setting.at("value"), false);
    } catch (const std::exception& error) {
      QVLOG(ERROR, "invalid preference setting: ", bounded_text::QuotedName(text), ": ",
            bounded_text::Capped(error.what()), "\n");
      return false;
    }
  }
  return true;
}

void AddDirectoryOwners(const std::vector<std::string>& dirs) {
  size_t i = 0;
  for (; i + 1 < dirs.size(); i += 2) g_library.AddSequenceDir(dirs[i + 1], dirs[i], false);
  if (i < dirs.size()) {
    QVLOG(ERROR, "dir spec must come in pairs of: owner dir\n");
    std::exit(1);
  }
}

void AddInstalledSoftware() {
  std::vector<std::string> candidates = cxx_glob("/opt/topspin*");
  if (const char* home = std::getenv("HOME")) candidates.push_back(std::string(home) + "/vnmrsys");
  candidates.push_back("/vnmr");
  for (const std::string& candidate : candidates)
    if (is_directory(candidate)) g_library.AddSequenceDir(candidate, cxx_basename(candidate), false);
}

// An imported file's includes are looked up in its folder, which a relative name
// given on the command line does not spell out.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error || path.empty() ? path : absolute.string();
}

// A run without saves changes nothing in the folder: a file it cannot read stays.
atomic_file::Unreadable UnreadableFiles(const CommandLine& line) {
  return line.nosave ? atomic_file::Unreadable::LeaveInPlace : atomic_file::Unreadable::SetAside;
}

// A save killed half way leaves its temporary file beside the file it was replacing.
void RemoveLeftoverTemporaries() {
  if (app_pref_path().empty()) return;
  for (const char* file : {"prefs.json", "sequences.json"}) {
    const int removed = atomic_file::removeLeftovers(app_pref_path() + file);
    if (removed > 0) QVLOG(INFO, "Removed ", removed, " unfinished temporary copies of '", file, "'\n");
  }
}

// Two programs that write one folder would each write back the whole library
// they read, undoing what the other saved. The first start holds the folder; a
// later one reads nothing there (reading moves an unreadable file aside) and writes
// nothing. A reset removes files, so it asks for the folder even without saves.
// True when the folder is another's.
bool FolderInUse(const CommandLine& line, std::optional<FolderClaim>& claim) {
  const std::string folder = app_pref_path();
  if ((line.nosave && !line.reset) || folder.empty()) return false;
  claim.emplace(folder);
  switch (claim->outcome()) {
    case FolderClaim::Outcome::Claimed:
      return false;
    case FolderClaim::Outcome::InUse:
      QVLOG(MSG, "Another Quorvane that is running uses the preferences folder ", bounded_text::QuotedName(folder),
            ". Use the window that is open, or start Quorvane with another folder (-p FOLDER). This one ",
            line.reset ? "resets nothing, saves nothing" : "saves nothing", " and ends when this message is closed.\n");
      return true;
    case FolderClaim::Outcome::Unsupported:
      QVLOG(WARN, "Unable to lock the preferences folder ", bounded_text::QuotedName(folder), " (", claim->failure(),
            "): another Quorvane on that folder would not be noticed\n");
      return false;
  }
  return false;
}

// Steps up to the backend: false ends start-up early.
bool LoadSettings(const CommandLine& line, std::optional<FolderClaim>& claim, bool& folder_in_use) {
  if (line.verbose)
    SetDebugLevel(INFO);
  else
    SetDebugLevel(WARN);
  if (line.debug) {
    SetDebugLevel(static_cast<DebugLevel>(*line.debug));
    tb::g_tb_debug.settings[tb::TBDebugInfo::LAYOUT_BOUNDS] = 1;
  }
  // A run that writes nothing reads a folder it could not write, as a chosen one.
  if (line.nosave && !line.reset) read_only_app_pref_path();
  if (line.prefs) {
    std::string dir = *line.prefs;
    if (!is_directory(dir)) {
      QVLOG(ERROR, "Invalid pref path: ", bounded_text::QuotedName(*line.prefs), "\n");
      return false;
    }
    if (dir.back() != '/') dir += '/';
    // A folder that cannot be written counts as none, and the start says so; a run
    // that writes nothing there (a class's shared read-only folder) reads it.
    bool usable = true;
    if (!line.nosave || line.reset)
      usable = choose_app_pref_path(dir);
    else
      set_app_pref_path(dir);
    if (usable) QVLOG(INFO, "Local prefs directory: ", bounded_text::QuotedName(dir), "\n");
  }
  folder_in_use = FolderInUse(line, claim);
  if (!app_pref_path_failure().empty())
    QVLOG(ERROR, "The folder for your preferences and sequences cannot be used: ", app_pref_path_failure(),
          ". Nothing will be saved while Quorvane runs; to keep your work, start it with -p and a folder you can "
          "write.\n");
  // The start runs on the built-in preferences alone, with no storage folder.
  if (folder_in_use) set_app_pref_path("");
  // Another program's save in progress leaves its temporary file there too.
  if (!line.nosave && !folder_in_use) RemoveLeftoverTemporaries();
  if (line.reset && !folder_in_use && !app_pref_path().empty()) {
    std::remove((app_pref_path() + "prefs.json").c_str());
    fs_sync();
    QVLOG(MSG, "Preferences have been reset to their defaults. ");
  }
  // Without saves the folder is held only for the reset: a program beside it is not refused.
  if (line.nosave) claim.reset();
  g_prefs.LoadUserPrefs(UnreadableFiles(line));
  if (line.dpi) g_prefs.SetValue("DPI", *line.dpi, false);
  if (line.size) ApplySize(*line.size);
  if (line.msaa) g_prefs.SetValue("MSAA", *line.msaa, false);
  if (line.schema) g_prefs.SetSchema(*line.schema);
  return ApplySettings(line.sets);
}

void AddLibraryOwners(const CommandLine& line, bool folder_in_use) {
  const std::string& root = tb::TBSystem::GetRoot();
  g_library.AddLibraryFile(root + "x/resources/sequences.json", "Standard", false);
  g_library.AddLibraryFile(root + "x/resources/ppgseqs.json", "Industrial", false);
  // Without a folder the user's library lives in memory, and each write of it says
  // why it failed. A folder in use is not read: reading moves an unreadable library aside.
  if (!app_pref_path_failure().empty())
    g_library.AddLibraryWithoutFile("User", "there is no folder to keep it in: " + app_pref_path_failure());
  else if (!folder_in_use)
    g_library.AddLibraryFile(app_pref_path() + "sequences.json", "User", true, UnreadableFiles(line));
  if (line.reset && !folder_in_use && g_library.GetObjectType("User/Default") != 0)
    g_library.DeleteObject("User/Default");
  if (line.nosave) set_app_pref_path("");
  AddInstalledSoftware();
}

}  // namespace

bool port_main(int argc, char** argv, const ApplicationMaker& maker) {
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (!parsed.line) {
    QVLOG(ERROR, "Parsing cmd line: ", bounded_text::Capped(parsed.error), "\n");
    return false;
  }
  const CommandLine& line = *parsed.line;
  if (line.help) {
    QVLOG(MSG, parsed.help, "\n");
    return false;
  }
  g_prefs.ResetToDefaultPrefs();
  if (line.version) {
    QVLOG(MSG, VersionText(), "Install path: ", bounded_text::ShownName(app_install_path()), "\n",
          "Storage path: ", bounded_text::ShownName(app_pref_path()), "\n",
          SdlVersions("Compiled against SDL version %d.%d.%d, linking against %d.%d.%d\n"));
    return false;
  }
  // Held until the process ends, past the saves of the shut-down.
  std::optional<FolderClaim> claim;
  bool folder_in_use = false;
  if (!LoadSettings(line, claim, folder_in_use)) return false;
  AddDirectoryOwners(line.dirs);

  Application* app = maker.create();
  for (const std::string& action : line.actions) maker.add_action(*app, action);
  AddLibraryOwners(line, folder_in_use);
  if (folder_in_use) app->EndAfterMessages();

  QVLOG(INFO, "app_install_path()=", bounded_text::ShownName(app_install_path()), "\n");
  QVLOG(INFO, "app_pref_path()   =", bounded_text::ShownName(app_pref_path()), "\n");
  QVLOG(INFO, SdlVersions("Compiled against SDL version %d.%d.%d, linking against version %d.%d.%d.\n"));

  backend = new AppBackendSDL2();
  if (line.dpi) backend->KeepRequestedDpi(*line.dpi);
  if (!backend->Init(app, !line.noaudio)) return false;  // the process ends: nothing is released or saved

  // The files to import: those of --object, then the positional ones.
  std::vector<std::string> rest_texts{argc > 0 ? argv[0] : "quorvane"};
  for (const std::vector<std::string>* files : {&line.objects, &line.rest})
    for (const std::string& file : *files) rest_texts.push_back(AbsolutePath(file));
  std::vector<char*> rest;
  for (std::string& text : rest_texts) rest.push_back(text.data());
  rest.push_back(nullptr);
  bool result = app->Init(static_cast<int>(rest_texts.size()), rest.data());
  if (result) {
    SDL_EventFilter filter = nullptr;
    void* userdata = nullptr;
    QVLOG(INFO, "EventFilter is set? ", SDL_GetEventFilter(&filter, &userdata) == SDL_TRUE ? 1 : 0, "\n");
    result = RunEventLoop(*backend);
  }
  // The caller learns from the exit status that work was lost, whatever ended the loop.
  const bool saved = ShutDownProgram(*app, backend);
  // A start on a folder in use did not do what it was started for.
  return result && saved && !folder_in_use;
}
