#include "SimTestSupport.h"

#include <functional>

#include "foundation/BoundedText.h"
#include "sim/WorkspaceCheck.h"

namespace {

using namespace sim_test;
using S = Simulation;

class SimulationProjectTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ensureTestLibrary();
    // The library is shared by the whole program: a test that opened the default
    // workspace made it, and the next starts without it, in whatever order.
    if (g_library.GetObjectType("User/Default") != ObjectLibraryThing::OBJ_NONE) g_library.DeleteObject("User/Default");
  }
  static json& record(const std::string& name) { return g_library.GetObjectJson(name, false); }
  static json& newProject(const std::string& name, const json& project) {
    EXPECT_TRUE(g_library.CreateObject(name, ObjectLibraryThing::OBJ_PROJECT));
    json& r = record(name);
    r["project"] = project;
    return r;
  }
};

TEST_F(SimulationProjectTest, DefaultProjectIsCreated) {
  Simulation sim(3);
  ASSERT_EQ(g_library.GetObjectType("User/Default"), ObjectLibraryThing::OBJ_NONE);
  LogCapture log;
  EXPECT_TRUE(sim.loadProject("User/Default"));
  EXPECT_EQ(log.Text().find("Unable to read sequence from workspace"), std::string::npos);
  EXPECT_EQ(g_library.GetObjectType("User/Default"), ObjectLibraryThing::OBJ_PROJECT);
  EXPECT_EQ(record("User/Default").at("type"), 1);
  EXPECT_EQ(g_library.GetObjectMenuPath("User/Default"), std::vector<std::string>{"Default"});
  ASSERT_NE(sim.getSequence(), nullptr);
  EXPECT_EQ(sim.getSequence()->fullname(), "Standard/PulDel100msec");
  EXPECT_EQ(sim.getProjectName(), "User/Default");
  EXPECT_EQ(g_prefs.GetString("Project", "", false), "User/Default");
}

// Made at a start, the default workspace is whole in memory before any write of
// the library can take it; one written empty (before that was so) opens as new.
TEST_F(SimulationProjectTest, TheDefaultWorkspaceIsWholeFromItsStart) {
  {
    Simulation sim(3);
    ASSERT_TRUE(sim.loadProject("User/Default"));
    const json& project = record("User/Default").at("project");
    EXPECT_EQ(project.value("Sequence", ""), "Standard/PulDel100msec") << project.dump();
    EXPECT_TRUE(project.contains("Spin System")) << project.dump();
    EXPECT_FALSE(sim.isProjectModified());
  }
  record("User/Default")["project"] = json::object();
  Simulation sim(3);
  LogCapture log;
  EXPECT_TRUE(sim.loadProject("User/Default"));
  EXPECT_FALSE(log.Contains("ERROR")) << log.Text();
  ASSERT_NE(sim.getSequence(), nullptr);
  EXPECT_EQ(sim.getSequence()->fullname(), "Standard/PulDel100msec");
  EXPECT_EQ(record("User/Default").at("project").value("Sequence", ""), "Standard/PulDel100msec");

  // Only the default workspace: another empty one is still reported.
  newProject("User/Empty", json::object());
  Simulation other(3);
  LogCapture other_log;
  EXPECT_TRUE(other.loadProject("User/Empty"));
  EXPECT_TRUE(other_log.Contains("Unable to read sequence from workspace 'User/Empty'")) << other_log.Text();
}

TEST_F(SimulationProjectTest, NonProjectsAreRefused) {
  Simulation sim(3);
  LogCapture log;
  EXPECT_FALSE(sim.loadProject("Standard/Delay"));
  EXPECT_NE(log.Text().find("Tried loading non-project object 'Standard/Delay'"), std::string::npos);
  EXPECT_EQ(sim.getSequence(), nullptr);
  EXPECT_EQ(sim.getProjectName(), "");
}

// The sequence "Inner" carries two spins, offsets 7 and 8 Hz and the initial state
// I2x; what the workspace saved must win over all of them, by name or whole.
TEST_F(SimulationProjectTest, WorkspaceWinsOverItsSequencesSpinSystem) {
  for (const bool whole : {false, true}) {
    Simulation saved(3);
    saved.setSequence("Standard/Inner", true);
    ASSERT_EQ(saved.getNumSpins(), 2u);
    ASSERT_EQ(saved.getRhoInitialExpr(), "I2x");
    saved.setNumSpins(3);
    saved.setSpinOffset(0, 31);
    saved.setRhoInitialExpr("I1x");
    if (whole) saved.getSequence()->set_modified(true);
    saved.setTick(150);
    const std::string name = whole ? "User/WinsWhole" : "User/WinsByName";
    ASSERT_TRUE(saved.saveProjectAs(name));
    ASSERT_EQ(record(name).at("project").contains("Sequence Obj"), whole);

    Simulation reopened(3);
    ASSERT_TRUE(reopened.loadProject(name));
    EXPECT_EQ(reopened.getRhoInitialExpr(), "I1x") << name;
    EXPECT_EQ(reopened.getNumSpins(), 3u) << name;
    EXPECT_DOUBLE_EQ(reopened.getSpinOffset(0), 31) << name;
    EXPECT_EQ(reopened.getTick(), 150u) << name;
    ASSERT_NE(reopened.getSequence(), nullptr);
    EXPECT_EQ(reopened.getSequence()->basename(), "Inner");
  }
  // Choosing the sequence itself still applies its own spin system.
  Simulation chosen(3);
  chosen.setRhoInitialExpr("I1x");
  chosen.setSequence("Standard/Inner", true);
  EXPECT_EQ(chosen.getRhoInitialExpr(), "I2x");
  EXPECT_EQ(chosen.getNumSpins(), 2u);
}

TEST_F(SimulationProjectTest, SaveWritesSequenceByNameOrWhole) {
  Simulation sim(3);
  sim.setSequence("Standard/PulDel100msec", true);
  sim.setRhoInitialExpr("I1x");
  ASSERT_TRUE(sim.saveProjectAs("User/SaveSeq"));
  EXPECT_EQ(sim.getProjectName(), "User/SaveSeq");
  const json& project = record("User/SaveSeq").at("project");
  EXPECT_EQ(project.at("Sequence"), "Standard/PulDel100msec");
  EXPECT_FALSE(project.contains("Sequence Obj"));
  EXPECT_EQ(project.at("Initial State"), "I1x");
  EXPECT_EQ(project.at("Spin System").at("Nuclei").size(), 3u);
  sim.getSequence()->set_modified(true);
  ASSERT_TRUE(sim.saveProject());
  EXPECT_EQ(record("User/SaveSeq").at("project").at("Sequence Obj").at("table").size(), 2u);

  auto own = scripted(json::array({json::array({2, 100, 0})}));
  own->set_name("User/Mine");
  own->set_modified(false);
  sim.setSequence(own, false);
  ASSERT_TRUE(sim.saveProject());
  EXPECT_EQ(record("User/SaveSeq").at("project").at("Sequence"), "User/Mine");
  EXPECT_TRUE(record("User/SaveSeq").at("project").contains("Sequence Obj"));

  sim.setSequence(std::shared_ptr<Sequence>(), false);  // nothing attached: earlier members stay
  ASSERT_TRUE(sim.saveProject());
  EXPECT_EQ(record("User/SaveSeq").at("project").at("Sequence"), "User/Mine");
}

TEST_F(SimulationProjectTest, TickAndPrefsRoundTrip) {
  Simulation sim(3);
  sim.setSequence("Standard/Delay", false);
  g_prefs.SetValue("Quorvane Test Project Pref", 42, true);
  g_prefs.SetProject("Quorvane Test Project Pref", true);
  ASSERT_TRUE(sim.saveProjectAs("User/Ticks"));
  json& project = record("User/Ticks").at("project");
  EXPECT_EQ(project.at("Prefs").at("Quorvane Test Project Pref"), 42);
  project["Tick"] = 5000000000ULL;
  project["Prefs"]["Quorvane Test Project Pref"] = 7;

  Simulation other(3);
  ASSERT_TRUE(other.loadProject("User/Ticks"));
  EXPECT_EQ(other.getTick(), 499u);
  EXPECT_EQ(g_prefs.GetInt("Quorvane Test Project Pref", 0, false), 7);
  EXPECT_TRUE(g_prefs.IsProject("Quorvane Test Project Pref"));
  EXPECT_EQ(g_prefs.GetString("Project", "", false), "User/Ticks");
}

// Reads the layout and the separation as the main window does, whenever they change.
class LayoutReader : public PrefWatcher {
 public:
  void prefChanged(const std::string& name) override {
    if (name == "Current Layout") layouts.push_back(g_prefs.GetInt("Current Layout", 4, false));
    if (name == "Current Separation") separations.push_back(g_prefs.GetInt("Current Separation", 0, false));
  }
  std::vector<int> layouts;
  std::vector<int> separations;
};

// A workspace sets every preference it names, known or not and in any form; a
// value of a form its getter cannot read is repaired when it is read, never used.
TEST_F(SimulationProjectTest, WorkspacePrefsAreAllSetAndRepairedWhenRead) {
  const char* const names[] = {"Quorvane Test Known", "NoSuchPref", "Current Layout", "Current Separation"};
  std::vector<std::optional<json>> before;
  for (const char* name : names)
    before.push_back(g_prefs.IsSet(name) ? std::optional<json>(g_prefs.GetPref(name).at("value")) : std::nullopt);
  g_prefs.SetValue("Quorvane Test Known", 1.5, false);
  const json future = {{"Future Member", json::array({1, "two"})}};
  newProject("User/ForeignPrefs", {{"Sequence", "Standard/Delay"},
                                   {"Prefs",
                                    {{"Quorvane Test Known", 3},
                                     {"NoSuchPref", future},
                                     {"Current Layout", "wide"},
                                     {"Current Separation", {{"nested", json::array({1})}}}}}});
  Simulation sim(3);
  LayoutReader reader;
  {
    LogCapture log;
    ASSERT_TRUE(sim.loadProject("User/ForeignPrefs"));
    EXPECT_GE(CountOf(log.Text(), "Prefs::GetValue for 'Current Layout' failed"), 1) << log.Text();
  }
  EXPECT_EQ(g_prefs.GetFloat("Quorvane Test Known", 0, false), 3.0f);
  EXPECT_EQ(g_prefs.GetPref("NoSuchPref").at("value"), future);
  for (const char* name : names) EXPECT_TRUE(g_prefs.IsProject(name)) << name;
  // The watcher read only the defaults, and the store now holds them in place of the bad forms.
  EXPECT_FALSE(reader.layouts.empty());
  EXPECT_EQ(std::count(reader.layouts.begin(), reader.layouts.end(), 4), std::ssize(reader.layouts));
  EXPECT_FALSE(reader.separations.empty());
  EXPECT_EQ(std::count(reader.separations.begin(), reader.separations.end(), 0), std::ssize(reader.separations));
  EXPECT_EQ(g_prefs.GetPref("Current Layout").at("value"), 4);
  EXPECT_EQ(g_prefs.GetPref("Current Separation").at("value"), 0);
  EXPECT_EQ(g_prefs.GetInt("Current Layout", 4, false), 4);
  for (size_t i = 0; i < std::size(names); ++i) {
    g_prefs.SetProject(names[i], false);
    if (before[i])
      g_prefs.SetValue(names[i], *before[i], false);
    else
      g_prefs.DeletePref(names[i]);
  }
}

// Puts the named preferences back as they were, value and project flag.
class PrefsKeeper {
 public:
  explicit PrefsKeeper(std::vector<std::string> names) : names_(std::move(names)) {
    for (const std::string& name : names_)
      kept_.push_back(g_prefs.IsSet(name.c_str()) ? std::optional<json>(g_prefs.GetPref(name.c_str())) : std::nullopt);
  }
  ~PrefsKeeper() {
    for (size_t i = 0; i < names_.size(); ++i) {
      const char* name = names_[i].c_str();
      while (g_prefs.DeletePref(name)) {}
      if (!kept_[i]) continue;
      if (kept_[i]->contains("value")) g_prefs.SetValue(name, kept_[i]->at("value"), false);
      g_prefs.SetProject(name, kept_[i]->value("proj", false));
    }
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::optional<json>> kept_;
};

// A shipped workspace's "project" member, as the program's resources hold it.
json shippedProject(const std::string& name) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json");
  for (const json& record : json::parse(in))
    if (record.value("name", "") == name) return record.at("project");
  ADD_FAILURE() << "no shipped workspace " << name;
  return json::object();
}

// A workspace whose "Prefs" named "Spin System" once set it as a preference, which
// the next workspace opened then took over its own spin system, and saved.
TEST_F(SimulationProjectTest, WorkspacePrefsLeaveTheNextWorkspacesSpinSystem) {
  PrefsKeeper keeper({"Spin System", "Current Layout"});
  json first = shippedProject("Workspace-1Spin-Echo");
  first["Prefs"]["Spin System"] = 5;
  json second = shippedProject("Workspace-2Spin-WeakHetero");
  second.erase("Sequence");
  second.erase("Sequence Obj");
  newProject("User/P1", first);
  newProject("User/P2", second);
  {
    // Opened and quit: the quit saves the workspace.
    Simulation run(3);
    ASSERT_TRUE(run.loadProject("User/P1"));
    EXPECT_FALSE(g_prefs.IsSet("Spin System"));
    ASSERT_TRUE(run.saveProject());
    EXPECT_EQ(record("User/P1").at("project").at("Prefs").at("Spin System"), 5);
  }
  Simulation run(3);
  LogCapture log;
  ASSERT_TRUE(run.loadProject("User/P2"));
  ASSERT_TRUE(run.saveProject());
  EXPECT_EQ(CountOf(log.Text(), "invalid Simulation description"), 0) << log.Text();
  const json& spins = record("User/P2").at("project").at("Spin System");
  EXPECT_EQ(spins.at("Nuclei").size(), 2u) << spins;
  ASSERT_EQ(spins.at("Couplings (Hz)").size(), 1u) << spins;
  EXPECT_EQ(spins.at("Couplings (Hz)").at(0).at(3), 140.0);
}

// A "Spin System" preference moves only into a workspace that can take it.
TEST_F(SimulationProjectTest, AReadOnlyWorkspaceLoadsAsSavedWhileASpinSystemPreferenceWaits) {
  PrefsKeeper keeper({"Spin System"});
  const json waiting = {{"Channels", {1, 2}}, {"Nuclei", {"n1", "n2"}}, {"Offsets (Hz)", {3, 4}}};
  g_prefs.SetValue("Spin System", waiting, false);
  Simulation sim(3);
  {
    LogCapture log;
    ASSERT_TRUE(sim.loadProject("Standard/Workspace")) << log.Text();
    EXPECT_EQ(CountOf(log.Text(), "ERROR"), 0) << log.Text();
  }
  EXPECT_EQ(sim.getProjectName(), "Standard/Workspace");
  EXPECT_EQ(sim.getNumSpins(), 1u);
  EXPECT_DOUBLE_EQ(sim.getSpinOffset(0), 12);
  EXPECT_EQ(sim.getRhoInitialExpr(), "I1y");
  ASSERT_TRUE(g_prefs.IsSet("Spin System"));
  EXPECT_EQ(g_prefs.GetPref("Spin System").at("value"), waiting);

  newProject("User/TakesTheSpins", {{"Sequence", "Standard/Delay"}});
  ASSERT_TRUE(sim.loadProject("User/TakesTheSpins"));
  EXPECT_EQ(sim.getNumSpins(), 2u);
  EXPECT_DOUBLE_EQ(sim.getSpinOffset(1), 4);
  EXPECT_EQ(record("User/TakesTheSpins").at("project").at("Spin System"), waiting);
  EXPECT_FALSE(g_prefs.IsSet("Spin System"));
}

// A spin system with one coupling entry that names no pair loads the rest, and
// the workspace's description stays as saved until its spin system is changed:
// nothing is written over what was not read. So does one the reader refuses.
TEST_F(SimulationProjectTest, ASpinSystemWithAnEntryThatIsSkippedLoadsTheRestAndStaysAsSaved) {
  const json twoSpins = {{"Channels", {1, 2}},
                         {"Nuclei", {"n1", "n2"}},
                         {"Offsets (Hz)", {5, 6}},
                         {"Couplings (Hz)", {{"jcoupling", 0, 1, 9, false}, {"jcoupling", 1, 1, 3}}}};
  newProject("User/SelfCoupled", {{"Spin System", twoSpins}, {"Sequence", "Standard/Delay"}});
  Simulation sim(3);
  {
    LogCapture log;
    ASSERT_TRUE(sim.loadProject("User/SelfCoupled")) << log.Text();
    EXPECT_EQ(CountOf(log.Text(), "ERROR:"), 1) << log.Text();
    EXPECT_NE(log.Text().find("Spin system coupling skipped, \"Couplings (Hz)\" entry 2: spin 1 is coupled to itself"),
              std::string::npos)
        << log.Text();
  }
  EXPECT_EQ(sim.getNumSpins(), 2u);
  EXPECT_DOUBLE_EQ(sim.getSpinOffset(0), 5);
  EXPECT_DOUBLE_EQ(sim.getSpinOffset(1), 6);
  EXPECT_EQ(sim.getJCoupling(0, 1), 9);
  ASSERT_TRUE(sim.saveProject());
  EXPECT_EQ(record("User/SelfCoupled").at("project").at("Spin System"), twoSpins);
  sim.setSpinOffset(1, 7);
  ASSERT_TRUE(sim.saveProject());
  json written;
  sim.to_json(written);
  EXPECT_EQ(record("User/SelfCoupled").at("project").at("Spin System"), written);
  EXPECT_EQ(written.at("Couplings (Hz)").size(), 1u) << written;

  // One the reader would apply nothing of is refused whole, and stays as saved.
  const json refused = {{"Channels", {1}}, {"Nuclei", {"n1", "n1"}}, {"Labels", {"A", "B"}}};
  newProject("User/Refused", {{"Spin System", refused}, {"Sequence", "Standard/Delay"}});
  ASSERT_FALSE(sim.loadProject("User/Refused"));
  EXPECT_EQ(sim.getProjectName(), "User/SelfCoupled");
  ASSERT_TRUE(sim.saveProject());
  EXPECT_EQ(record("User/Refused").at("project").at("Spin System"), refused);
  // Saved under another workspace's name, the spin system shown is written.
  newProject("User/Other", {{"Spin System", twoSpins}});
  ASSERT_TRUE(sim.saveProjectAs("User/Other"));
  sim.to_json(written);
  EXPECT_EQ(record("User/Other").at("project").at("Spin System"), written);

  // A description that also names a sequence would attach it over the one the
  // user chose by the next opening: it is written anew.
  json naming = twoSpins;
  naming["Sequence"] = "Standard/Inner";
  newProject("User/Naming", {{"Spin System", naming}, {"Sequence", "Standard/Delay"}});
  ASSERT_TRUE(sim.loadProject("User/Naming"));
  ASSERT_EQ(sim.getSequence()->fullname(), "Standard/Inner");
  sim.setSequence("Standard/Delay", false);
  ASSERT_TRUE(sim.saveProject());
  sim.to_json(written);
  EXPECT_EQ(record("User/Naming").at("project").at("Spin System"), written);
}

// A "Spin System" preference that cannot be applied would replace the spin system
// of every workspace opened: it is removed by name, and the workspace opens as saved.
TEST_F(SimulationProjectTest, AnUnusableSpinSystemPreferenceIsRemovedByName) {
  const std::pair<json, const char*> unusable[] = {
      {{{"Channels", {1}}, {"Nuclei", {5}}, {"Offsets (Hz)", {1}}}, "type must be string, but is number"},
      {{{"Channels", {1}}, {"Nuclei", {"n1"}}}, "it is not an object with \"Channels\" and \"Nuclei\""},
      {"homonuclear", "the text 'homonuclear' is neither \"Homonuclear\" nor \"Heteronuclear\""},
      {nullptr, "it is not an object"},
      {json::array({1}), "it is not an object"},
  };
  const json saved = {{"Channels", {1, 2}}, {"Nuclei", {"n1", "n2"}}, {"Offsets (Hz)", {5, 6}}};
  newProject("User/Mine", {{"Spin System", saved}, {"Sequence", "Standard/Delay"}});
  const json before = record("User/Mine");
  for (const auto& [value, why] : unusable) {
    PrefsKeeper keeper({"Spin System"});
    g_prefs.SetValue("Spin System", value, false);
    Simulation sim(3);
    LogCapture log;
    ASSERT_TRUE(sim.loadProject("User/Mine")) << value << log.Text();
    EXPECT_EQ(CountOf(log.Text(), "ERROR:"), 1) << log.Text();
    EXPECT_TRUE(log.Has("ERROR",
                        "The preference \"Spin System\" is removed, it holds no spin system that can be "
                        "applied: "))
        << log.Text();
    EXPECT_TRUE(log.Contains(why)) << log.Text();
    EXPECT_FALSE(g_prefs.IsSet("Spin System")) << value;
    EXPECT_EQ(sim.getNumSpins(), 2u) << value;
    EXPECT_DOUBLE_EQ(sim.getSpinOffset(1), 6) << value;
    EXPECT_EQ(record("User/Mine"), before) << value;
  }
}

struct FloodCase {
  const char* name;
  int members;
  size_t value_bytes;
  const char* told;  // what the user is shown after the workspace's name; empty when they are set
};

// A workspace already in a library that would flood the preferences opens without them.
TEST_F(SimulationProjectTest, WorkspacePrefsBeyondTheBoundsAreNotSet) {
  // The text of one member: {"Quorvane Flood 1000":"v..."}, 26 bytes beside the value.
  const FloodCase cases[] = {
      {"User/Flood1001", 1001, 1,
       "its \"Prefs\" hold 1001 preferences, more than the 1000 a workspace may set; they are not applied"},
      {"User/Flood1000", 1000, 1, ""},
      {"User/FloodMegabyte", 1, 1 << 20,
       "its \"Prefs\" take 1048602 bytes of JSON text, more than the 1048576 a workspace may set; they are not "
       "applied"},
  };
  for (const FloodCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> names;
    json prefs = json::object();
    for (int i = 0; i < c.members; ++i) {
      names.push_back("Quorvane Flood " + std::to_string(1000 + i));
      prefs[names.back()] = std::string(c.value_bytes, 'v');
    }
    PrefsKeeper keeper(names);
    newProject(c.name, {{"Sequence", "Standard/Delay"}, {"Initial State", "I2y"}, {"Prefs", prefs}});
    Simulation sim(3);
    {
      LogCapture log;
      ASSERT_TRUE(sim.loadProject(c.name));
    }
    EXPECT_EQ(sim.getRhoInitialExpr(), "I2y");
    const std::string told = c.told;
    EXPECT_EQ(g_prefs.IsSet(names.front().c_str()), told.empty());
    EXPECT_EQ(g_prefs.IsSet(names.back().c_str()), told.empty());
    // Shown where every load error is: the queue of messages for the user.
    std::vector<std::string> shown;
    std::string message;
    DebugLevel level;
    while (GetNextErrorMsg(message, level)) shown.push_back(message);
    if (told.empty()) {
      EXPECT_TRUE(shown.empty()) << shown.front();
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_NE(shown.front().find("Workspace '" + std::string(c.name) + "': " + told), std::string::npos)
          << shown.front();
    }
  }
}

TEST_F(SimulationProjectTest, SavesThatAreRefused) {
  Simulation sim(3);
  {
    LogCapture log;
    EXPECT_FALSE(sim.saveProject());
    EXPECT_FALSE(sim.saveProjectAs(""));
    EXPECT_EQ(log.Text(), "");
  }
  for (const char* name : {"Standard/NewProject", "Standard/Delay"}) {
    LogCapture log;
    EXPECT_FALSE(sim.saveProjectAs(name));
    EXPECT_NE(log.Text().find(std::string("Unable to save project '") + name + "', "), std::string::npos);
  }
  ASSERT_TRUE(g_library.SaveSequence("User/ASequence", scripted(json::array({json::array({2, 10, 0})})), false));
  LogCapture log;
  EXPECT_FALSE(sim.saveProjectAs("User/ASequence"));
  EXPECT_NE(log.Text().find("an object of another kind has that name"), std::string::npos);
  EXPECT_FALSE(record("User/ASequence").contains("project"));
  EXPECT_EQ(sim.getProjectName(), "");
}

// A workspace or sequence name holding a control character (a hand-edited library,
// a preference) shows escaped, so the load's error line stays one line.
TEST_F(SimulationProjectTest, LoadAndSaveErrorsShowNamesWithControlCharactersEscaped) {
  // Loads that succeed name their workspace in the preferences.
  const bool project_was_set = g_prefs.IsSet("Project");
  const std::string project_before = g_prefs.GetString("Project", "", false);
  // Named as an editor may name a record of the library file, which no creation allows.
  const auto renamed = [](const std::string& made, const std::string& name, const json& project) {
    newProject(made, project)["name"] = name.substr(name.find('/') + 1);
    return name;
  };
  const std::string malformed = renamed("User/EscapedMalformed", "User/Esc\x1b[31m", json::array({1}));
  const std::string sequenceless = renamed("User/EscapedNoSequence", "User/Del\x7f", json::object());
  newProject("User/EscapedUnknownSequence", {{"Sequence", "Standard/No\nSuch"}});
  struct Case {
    std::string raw;
    std::function<void(Simulation&)> act;
    std::string error;  // how the line begins
  };
  const Case cases[] = {
      {"User/Not\tThere", [](Simulation& sim) { sim.loadProject("User/Not\tThere"); },
       "Tried loading non-project object \"User/Not\\tThere\""},
      {malformed, [&](Simulation& sim) { sim.loadProject(malformed); },
       "Unable to load project \"User/Esc\\u001b[31m\", malformed record: "},
      {sequenceless, [&](Simulation& sim) { sim.loadProject(sequenceless); },
       "Unable to read sequence from workspace \"User/Del\\u007f\""},
      {"Standard/No\nSuch", [](Simulation& sim) { sim.loadProject("User/EscapedUnknownSequence"); },
       "Unable to load sequence \"Standard/No\\nSuch\" : no such object \"Standard/No\\nSuch\""},
      {"User/a\tb", [](Simulation& sim) { sim.saveProjectAs("User/a\tb"); },
       "Unable to save project \"User/a\\tb\", Invalid object name \"User/a\\tb\""},
  };
  for (const Case& c : cases) {
    Simulation sim(3);
    LogCapture log;
    c.act(sim);
    log.Text();
    SCOPED_TRACE(c.error);
    EXPECT_TRUE(log.Has("ERROR", c.error)) << log.Text();
    EXPECT_FALSE(log.Contains(c.raw)) << log.Text();
    for (const std::string& message : log.Messages())
      EXPECT_FALSE(bounded_text::HasControlCharacter(message)) << message;
  }
  for (const std::string& name : {malformed, sequenceless, std::string("User/EscapedUnknownSequence")})
    g_library.DeleteObject(name);
  if (project_was_set)
    g_prefs.SetValue("Project", project_before, false);
  else
    g_prefs.DeletePref("Project");
}

TEST_F(SimulationProjectTest, SequenceObjWinsAndFailsAlone) {
  Simulation sim(3);
  newProject("User/Both", {{"Sequence Obj", {{"name", "Kept"}, {"type", 2}, {"table", {{2, 700, 0}}}}},
                           {"Sequence", "Standard/Delay"}});
  ASSERT_TRUE(sim.loadProject("User/Both"));
  EXPECT_EQ(sim.totalTicks(), 700u);

  // Opened without it, the workspace would take the sequence open before, and
  // its next save would write that one over its own.
  newProject("User/BrokenObj", {{"Sequence Obj", {{"name", "Broken"}, {"type", 2}}}, {"Sequence", "Standard/Delay"}});
  LogCapture log;
  ASSERT_FALSE(sim.loadProject("User/BrokenObj"));
  EXPECT_TRUE(
      log.Contains("Unable to load project 'User/BrokenObj', malformed record: \"Sequence Obj\": it does "
                   "not read as a sequence: "))
      << log.Text();
  EXPECT_EQ(sim.getProjectName(), "User/Both");
  EXPECT_EQ(sim.totalTicks(), 700u);
}

// The sequence made from the workspace's own record keeps the owner "Sequence"
// gives it: a start followed by its save writes back what it read.
TEST_F(SimulationProjectTest, TheSequenceOfAWorkspaceKeepsItsOwnerAndNameOverAReopening) {
  const json table = {{2, 700, 0}};
  for (const std::string saved : {"User/keepme", "Standard/Delay", "User/a/b"}) {
    const std::string recordName = saved.substr(saved.find('/') + 1);
    newProject("User/Keep",
               {{"Sequence", saved},
                {"Sequence Obj", {{"name", recordName}, {"type", 2}, {"table", table}, {"modified", true}}}});
    Simulation sim(3);
    ASSERT_TRUE(sim.loadProject("User/Keep")) << saved;
    ASSERT_NE(sim.getSequence(), nullptr);
    EXPECT_EQ(sim.getSequence()->fullname(), saved);
    EXPECT_TRUE(sim.getSequence()->is_modified()) << saved;
    EXPECT_FALSE(sim.isProjectModified()) << saved;
    ASSERT_TRUE(sim.saveProject());
    const json& project = record("User/Keep").at("project");
    EXPECT_EQ(project.at("Sequence"), saved);
    EXPECT_EQ(project.at("Sequence Obj").at("name"), recordName);
    g_library.DeleteObject("User/Keep");
  }
  // Unmodified under a shipped name, it would be saved by name alone, and its own
  // record lost: it keeps the record's name, and the save keeps the record.
  newProject("User/Keep", {{"Sequence", "Standard/Delay"},
                           {"Sequence Obj", {{"name", "Delay"}, {"modified", false}, {"table", table}}}});
  {
    Simulation sim(3);
    ASSERT_TRUE(sim.loadProject("User/Keep"));
    EXPECT_EQ(sim.getSequence()->fullname(), "Delay");
    ASSERT_TRUE(sim.saveProject());
    EXPECT_EQ(record("User/Keep").at("project").at("Sequence Obj").at("table"), table);
    g_library.DeleteObject("User/Keep");
  }
  // A "Sequence" that does not name the record is not taken for its owner.
  newProject("User/Keep", {{"Sequence", "User/other"}, {"Sequence Obj", {{"name", "own"}, {"table", table}}}});
  Simulation sim(3);
  ASSERT_TRUE(sim.loadProject("User/Keep"));
  EXPECT_EQ(sim.getSequence()->fullname(), "own");
  g_library.DeleteObject("User/Keep");
}

// A sequence rebuilt from the workspace's own record has no owner; its name is
// written all the same, and the record beside it is what a load takes.
TEST_F(SimulationProjectTest, SequenceWithoutOwnerIsSavedWithItsName) {
  Simulation sim(3);
  newProject("User/OwnSequence", {{"Sequence Obj", {{"name", "Kept"}, {"type", 2}, {"table", {{2, 700, 0}}}}}});
  ASSERT_TRUE(sim.loadProject("User/OwnSequence"));
  ASSERT_NE(sim.getSequence(), nullptr);
  const std::string fullname = sim.getSequence()->fullname();
  ASSERT_EQ(fullname.find('/'), std::string::npos) << fullname;
  ASSERT_TRUE(sim.saveProject());
  const json& project = record("User/OwnSequence").at("project");
  EXPECT_EQ(project.value("Sequence", ""), fullname) << project.dump();
  EXPECT_EQ(project.at("Sequence Obj").at("table"), json({{2, 700, 0}}));

  Simulation reopened(3);
  LogCapture log;
  ASSERT_TRUE(reopened.loadProject("User/OwnSequence"));
  EXPECT_FALSE(log.Contains("ERROR")) << log.Text();
  EXPECT_EQ(reopened.totalTicks(), 700u);
}

TEST_F(SimulationProjectTest, UnknownSequenceNameKeepsThePreviousOne) {
  Simulation sim(3);
  auto delay = sim.setSequence("Standard/Delay", false);
  ASSERT_NE(delay, nullptr);
  EXPECT_EQ(sim.totalTicks(), 500u);
  LogCapture log;
  EXPECT_EQ(sim.setSequence("Standard/NoSuchThing", true), nullptr);
  EXPECT_NE(log.Text().find("Unable to load sequence 'Standard/NoSuchThing' : "), std::string::npos);
  EXPECT_EQ(sim.getSequence(), delay);
  EXPECT_EQ(sim.totalTicks(), 500u);
}

TEST_F(SimulationProjectTest, MissingSequenceIsReported) {
  Simulation sim(3);
  newProject("User/NoSeq", {{"Sequence", 5}});
  LogCapture log;
  EXPECT_TRUE(sim.loadProject("User/NoSeq"));
  EXPECT_NE(log.Text().find("Unable to read sequence from workspace 'User/NoSeq'"), std::string::npos);
}

TEST_F(SimulationProjectTest, MalformedRecordChangesNothing) {
  Simulation sim(3);
  sim.setSequence("Standard/Delay", false);
  ASSERT_TRUE(sim.saveProjectAs("User/Good"));
  const json before = record("User/Good");
  const json malformed[] = {
      {{"Spin System", {{"Channels", {1}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {"x"}}}}, {"Initial State", "I1x"}},
      {{"Initial State", 5}, {"Sequence", "Standard/PulDel100msec"}},
      {{"Tick", "soon"}, {"Initial State", "I1x"}},
      {{"Tick", 1e30}, {"Initial State", "I1x"}},
      // Every save sets members of it: opened, it could never be saved or left.
      {{"Sequence", "Standard/PulDel100msec"}, {"Prefs", 5}},
      json::array({1, 2}),
      // What the reader would stop at part way, or apply nothing of.
      {{"Spin System", 5}, {"Initial State", "I1x"}},
      {{"Spin System", {{"Channels", "x"}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {1}}}}, {"Initial State", "I1x"}},
      // A sequence it cannot build: it would keep the one open before.
      {{"Sequence Obj", 5}, {"Initial State", "I1x"}},
      {{"Sequence Obj", "x"}, {"Initial State", "I1x"}},
      {{"Sequence Obj", {{"name", 5}, {"table", json::array()}}}},
      {{"Sequence Obj", {{"name", "S"}, {"menu_path", 5}, {"table", json::array()}}}},
      {{"Sequence Obj", {{"name", "S"}, {"type", 2.5}, {"table", json::array()}}}},
      {{"Sequence Obj", {{"name", "S"}, {"type", 1}, {"project", json::object()}}}},
      {{"Sequence Obj",
        {{"name", "S"},
         {"table", json::array()},
         {"Spin System", {{"Channels", "x"}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {1}}}}}}},
  };
  int index = 0;
  for (const json& project : malformed) {
    const std::string name = "User/Malformed" + std::to_string(index++);
    newProject(name, project);
    sim.reset_changed();
    LogCapture log;
    EXPECT_FALSE(sim.loadProject(name)) << project;
    EXPECT_EQ(CountOf(log.Text(), "ERROR"), 1) << log.Text();
    EXPECT_EQ(sim.getProjectName(), "User/Good");
    EXPECT_EQ(sim.getRhoInitialExpr(), "I1m");
    EXPECT_EQ(sim.getNumSpins(), 3u);
    EXPECT_EQ(sim.getSequence()->fullname(), "Standard/Delay");
    EXPECT_FALSE(sim.has_changed({S::NSPIN, S::SYSPARAM, S::RHO0EXPR, S::SEQUENCE}));
  }
  ASSERT_TRUE(sim.saveProject());
  EXPECT_EQ(record("User/Good"), before);
}

// What the loader refuses, an import refuses too, with the loader's reason; what
// it opens, it can save and leave.
TEST_F(SimulationProjectTest, AWorkspaceIsTakenInOnlyWhenItCanBeOpenedSavedAndLeft) {
  ObjectLibrary library;
  ASSERT_TRUE(library.AddLibraryWithoutFile("User", "no file in this test"));
  registerRecordChecks(library);
  std::string name = "W4";
  LogCapture log;
  EXPECT_EQ(
      library.ImportObject(
          std::string(R"({"name":"W4","type":1,"project":{"Sequence":"Standard/PulDel100msec","Prefs":5}})"), name),
      -3);
  EXPECT_NE(log.Text().find("Unable to import 'User/W4': it is a workspace that cannot be opened: "
                            "\"Prefs\" is not an object"),
            std::string::npos)
      << log.Text();
  EXPECT_EQ(library.GetObjectType("User/W4"), ObjectLibraryThing::OBJ_NONE);

  // Taken: a "Prefs" of null holds nothing, and each save fills it.
  Simulation sim(3);
  newProject("User/W5", {{"Sequence", "Standard/PulDel100msec"}, {"Prefs", nullptr}});
  ASSERT_TRUE(sim.loadProject("User/W5"));
  g_prefs.SetProject("Pulse Amplitude (Hz)", true);
  EXPECT_TRUE(sim.saveProject());
  g_prefs.SetProject("Pulse Amplitude (Hz)", false);
  EXPECT_EQ(record("User/W5").at("project").at("Prefs").at("Pulse Amplitude (Hz)"), 10.0);
  EXPECT_TRUE(sim.loadProject("Standard/Workspace"));
}

}  // namespace
