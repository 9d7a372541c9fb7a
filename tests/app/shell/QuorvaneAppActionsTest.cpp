#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/shell/FakeMainFrame.h"
#include "foundation/BoundedText.h"
#include "library/ObjectLibrary.h"
#include "support/FileText.h"
#include "sim/Simulation.h"
#include "tb/tb_message_window.h"

using apptest::AppTest;
using apptest::FakeMainFrame;
using apptest::LogCapture;
using apptest::ScopedMainFrameFactory;

namespace {

class Actions : public AppTest {
 protected:
  // Queues the actions and steps until the queue is empty (at most `limit` steps).
  int RunAll(std::initializer_list<const char*> actions, int limit = 50) {
    for (const char* action : actions) EXPECT_TRUE(app.AddAction(action)) << action;
    int steps = 0;
    while (!app.PendingActions().empty() && steps < limit) {
      Step();
      ++steps;
    }
    return steps;
  }
};

}  // namespace

TEST_F(Actions, AddActionQueuesObjectsOnly) {
  struct Case {
    const char* text;
    bool result;
    size_t queued;
    const char* log;
  };
  const Case cases[] = {
      {R"({"action":"show"})", true, 1, ""},
      {R"([{"action":"show"}])", true, 0, "WARN:Action json is not an object: '[{\"action\":\"show\"}]', ignoring"},
      {"3", true, 0, "WARN:Action json is not an object: '3', ignoring"},
      {"{action", false, 0, "ERROR:Parsing action '{action'"},
      {"", false, 0, "ERROR:Parsing action ''"},
      // Outside text that would split or break the line shows escaped.
      {"{\"action\":\"show\xff\"}", false, 0, R"(ERROR:Parsing action "{\"action\":\"show\xff\"}")"},
      {"[\"a\xE2\x80\xA8\"]", true, 0, R"(WARN:Action json is not an object: "[\"a\u2028\"]", ignoring)"},
  };
  for (const Case& c : cases) {
    QuorvaneApp fresh;
    LogCapture log;
    EXPECT_EQ(fresh.AddAction(c.text), c.result) << c.text;
    EXPECT_EQ(fresh.PendingActions().size(), c.queued) << c.text;
    EXPECT_TRUE(log.Logged(c.log)) << log.Text();
  }
}

TEST_F(Actions, InitQueuesTheDefaultActionsOnlyWithoutOthers) {
  g_prefs.SetValue("Project", "", false);
  ASSERT_TRUE(app.Init(0, nullptr));
  ASSERT_EQ(app.PendingActions().size(), 2u);
  EXPECT_EQ(app.PendingActions()[0], (nlohmann::json{{"action", "MainFrame"}, {"Project", "User/Default"}}));
  EXPECT_EQ(app.PendingActions()[1], (nlohmann::json{{"action", "show"}}));
  app.ShutDown();

  QuorvaneApp scripted;
  scripted.AddAction(R"({"action":"quit"})");
  ASSERT_TRUE(scripted.Init(0, nullptr));
  EXPECT_EQ(scripted.PendingActions().size(), 1u);
  scripted.ShutDown();
}

// A start opens what "Project" names while the library holds it as a workspace
// that opens; otherwise Default, with one message that says why once Default is
// open, the workspace left as it was. When Default itself cannot open, its load's
// error says why, and nothing claims it is open.
TEST_F(Actions, InitOpensDefaultWhenProjectNamesNoWorkspaceThatOpens) {
  apptest::EnsureStandardLibrary();
  testsupport::WriteAll(dir / "start-sequences.json", "[]");
  apptest::AddOwnerOnce(dir / "start-sequences.json", "User", true);
  ScopedMainFrameFactory factory;
  const auto make_broken = [](const std::string& name, const json& project) {
    g_library.DeleteObject(name);
    ASSERT_TRUE(g_library.CreateObject(name, ObjectLibraryThing::OBJ_PROJECT));
    g_library.GetObjectJson(name, false)["project"] = project;
  };
  make_broken("User/Broken", "not an object");
  make_broken("User/BadTick", {{"Sequence", "Standard/PulDel100msec"}, {"Tick", "soon"}});
  make_broken("User/BadPrefs", {{"Sequence", "Standard/PulDel100msec"}, {"Prefs", 5}});
  const json keptAsItWas = g_library.GetObjectJson("User/BadPrefs");
  enum class Default { Fine, Malformed, ATable };
  const std::string missing = "is not in the library";
  struct Case {
    std::string named;
    Default default_is;
    std::string opened;
    std::string told;  // what follows the quoted name; empty: nothing told
    bool load_error;
  };
  const Case cases[] = {
      {"User/Gone", Default::Fine, "User/Default", missing, false},
      {"Standard/PulDel100msec", Default::Fine, "User/Default", missing, false},  // a sequence
      {"User/Line\nBreak", Default::Fine, "User/Default", missing, false},
      {"Standard/Workspace-1Spin-Echo", Default::Fine, "Standard/Workspace-1Spin-Echo", "", false},
      {"User/Broken", Default::Fine, "User/Default", "cannot be opened: \"project\" is not an object", false},
      {"User/BadTick", Default::Fine, "User/Default", "cannot be opened: \"Tick\" is not a tick", false},
      {"User/BadPrefs", Default::Fine, "User/Default", "cannot be opened: \"Prefs\" is not an object", false},
      {"User/Default", Default::Fine, "User/Default", "", false},
      {"", Default::Fine, "User/Default", "", false},
      {"User/Gone", Default::Malformed, "User/Default", "", true},
      {"User/Gone", Default::ATable, "User/Default", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named + " " + std::to_string(static_cast<int>(c.default_is)));
    g_library.DeleteObject("User/Default");
    if (c.default_is == Default::Malformed) make_broken("User/Default", "not an object");
    if (c.default_is == Default::ATable) {
      ASSERT_TRUE(g_library.CreateObject("User/Default", ObjectLibraryThing::OBJ_TABLE));
    }
    g_prefs.SetValue("Project", c.named, false);
    LogCapture init_log;
    QuorvaneApp start;
    ASSERT_TRUE(start.Init(0, nullptr));
    ASSERT_FALSE(start.PendingActions().empty());
    EXPECT_EQ(start.PendingActions()[0], (nlohmann::json{{"action", "MainFrame"}, {"Project", c.opened}}));
    EXPECT_EQ(init_log.CountOf("Default is open instead"), 0) << "told before anything opened\n" << init_log.Text();
    LogCapture log;
    start.Process();  // the start's own action: the workspace opens
    const std::string text = log.Text();
    EXPECT_EQ(testsupport::CountOf(text, "Default is open instead"), c.told.empty() ? 0 : 1) << text;
    if (!c.told.empty()) {
      EXPECT_TRUE(log.Logged("MSG:The workspace " + bounded_text::QuotedName(c.named) + " that the preferences name " +
                             c.told + "; Default is open instead"))
          << text;
      EXPECT_EQ(g_prefs.GetString("Project", "", false), "User/Default");
    }
    EXPECT_EQ(testsupport::CountOf(text, "ERROR:"), c.load_error ? 1 : 0) << text;
    if (c.load_error) {
      EXPECT_EQ(testsupport::CountOf(text, "Unable to load project"), 1) << text;
    }
    start.ShutDown();
    std::string message;
    DebugLevel level;
    while (GetNextErrorMsg(message, level)) {}
  }
  EXPECT_EQ(g_library.GetObjectJson("User/BadPrefs"), keptAsItWas);
  for (const char* made : {"User/Broken", "User/BadTick", "User/BadPrefs", "User/Default"})
    g_library.DeleteObject(made);
}

TEST_F(Actions, MalformedActionsAreLoggedDroppedAndTheNextOneRuns) {
  struct Case {
    const char* action;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {R"({"EventStr":"e:CLICK"})", {"WARN:Malformed action:{\"EventStr\":\"e:CLICK\"}"}},
      {R"({"action":7})", {"WARN:Malformed action:{\"action\":7}"}},
      {R"({"action":"schema","schema-name":3})", {"ERROR:invalid action: "}},
      {R"({"action":"schema"})", {"ERROR:invalid action: "}},
      {R"({"action":"time","time":"soon"})", {"ERROR:invalid action: "}},
      {R"({"action":"time","time":-1})", {"ERROR:invalid action: ", "time out of range"}},
      {R"({"action":"time","time":1e300})", {"ERROR:invalid action: ", "time out of range"}},
      {R"({"action":"time","time":18446744074})", {"ERROR:invalid action: ", "time out of range"}},
      {R"({"action":"show","Project":5})", {"ERROR:invalid action: "}},
      {R"({"action":"Show"})", {"ERROR:unknown action:{\"action\":\"Show\"}"}},
      {R"({"action":"size","size":[640]})", {"ERROR:invalid window size: {\"action\":\"size\",\"size\":[640]}"}},
      {R"({"action":"size","size":[-5, 10]})", {"ERROR:invalid window size: "}},
      {R"({"action":"sequence_obj","Sequence Obj":{"type":"unknown-kind"}})", {}},
  };
  Attach();
  for (const Case& c : cases) {
    backend.events.clear();
    LogCapture log;
    EXPECT_EQ(RunAll({c.action, R"({"action":"show"})"}), 2) << c.action;
    for (const std::string& line : c.log) EXPECT_TRUE(log.Logged(line)) << c.action << "\n" << log.Text();
    EXPECT_EQ(backend.Count(AppBackend::EVENT_SHOW_WINDOW), 1) << c.action;
  }
  EXPECT_EQ(app.GetWidth(), 320);
}

// A record that makes no sequence leaves the current one, and so the workspace
// saved with it, as it was.
TEST_F(Actions, SequenceObjThatMakesNoSequenceKeepsTheCurrentOne) {
  apptest::SimulationKeeper keeper;
  apptest::EnsureStandardLibrary();
  const std::shared_ptr<Sequence> current = g_library.GetSequence("Standard/1Spin-SpinEcho");
  ASSERT_NE(current, nullptr);
  g_sim.setSequence(current, false);
  for (const char* action : {R"({"action":"sequence_obj","Sequence Obj":{}})",
                             R"({"action":"sequence_obj","Sequence Obj":{"type":99,"name":"x"}})"}) {
    LogCapture log;
    RunAll({action});
    EXPECT_TRUE(log.Logged("ERROR:unable to load seq obj: \"Sequence Obj\" is not a sequence record")) << log.Text();
    EXPECT_EQ(g_sim.getSequence(), current) << action;
  }
  RunAll({R"({"action":"sequence_obj","Sequence Obj":{"name":"T","type":2,"table":[]}})"});
  ASSERT_NE(g_sim.getSequence(), nullptr);
  EXPECT_EQ(g_sim.getSequence()->type(), ObjectLibraryThing::OBJ_TABLE);
}

TEST_F(Actions, AnActionWithoutANameIsReportedOnce) {
  Attach();
  for (const char* action : {R"({"EventStr":"e:CLICK"})", R"({"action":7})"}) {
    LogCapture log;
    EXPECT_EQ(RunAll({action}), 1) << action;
    EXPECT_EQ(log.CountOf("Malformed action:"), 1) << log.Text();
    EXPECT_FALSE(log.Contains("invalid action")) << log.Text();
  }
}

TEST_F(Actions, TimeSetsTheTickInNanoseconds) {
  struct Case {
    const char* action;
    uint64_t tick_before_clamping;
  };
  for (const Case& c : {Case{R"({"action":"time","time":0})", 0}, Case{R"({"action":"time","time":0.5})", 500000000}}) {
    g_sim.setTick(12345);
    RunAll({c.action});
    EXPECT_LE(g_sim.getTick(), c.tick_before_clamping) << c.action;
  }
}

// A scripted action's names and event strings reach the log escaped: every record
// is one line of valid UTF-8.
TEST_F(Actions, OutsideTextInTheLogStaysOneLine) {
  Attach();
  auto* probe = new tb::TBWidget;
  probe->SetID(tb::TBID("probe"));
  app.GetRoot()->AddChild(probe);
  const std::string separator = "\xE2\x80\xA8";
  const std::string unknown = R"({"action":"x)" + separator + R"(y"})";
  const std::string missing = R"({"action":"event","EventStr":"e:CLICK,id:w)" + separator + R"("})";
  const std::string field = R"({"action":"event","EventStr":"e:CLICK,id:probe,z)" + separator + R"(:1"})";
  const std::string unhandled = R"({"action":"event","EventStr":"e:CLICK,id:probe,ri:r)" + separator + R"("})";
  LogCapture log;
  {
    const apptest::ScopedLogLevel info(INFO);
    RunAll({unknown.c_str(), missing.c_str(), field.c_str(), unhandled.c_str()});
  }
  log.Text();
  EXPECT_TRUE(log.Logged(R"(ERROR:unknown action:{"action":"x\u2028y"})")) << log.Text();
  EXPECT_TRUE(log.Logged(R"(INFO:InjectEvent "e:CLICK,id:w\u2028")")) << log.Text();
  EXPECT_TRUE(log.Logged(R"(ERROR:InjectEvent unable to find widget id: "w\u2028":)")) << log.Text();
  EXPECT_TRUE(log.Logged(R"(ERROR:Unknown field: "z\u2028:")")) << log.Text();
  EXPECT_TRUE(log.Logged(R"(WARN:Event unhandled: ",e:CLICK,id:probe,ri:r\u2028" -> )")) << log.Text();
  EXPECT_FALSE(log.Contains(separator)) << log.Text();
  for (const std::string& message : log.Messages()) EXPECT_FALSE(bounded_text::NeedsEscaping(message)) << message;
}

TEST_F(Actions, SizeResizesTheRootAndAsksTheBackend) {
  Attach();
  RunAll({R"({"action":"size","size":[640,480]})"});
  EXPECT_EQ(app.GetWidth(), 640);
  EXPECT_EQ(app.GetHeight(), 480);
  EXPECT_EQ(backend.Count(AppBackend::EVENT_RESIZE_REQUEST), 1);
}

TEST_F(Actions, EventActionsWaitThreeFramesEvenAsTheFirstAction) {
  Attach();
  auto* button = new tb::TBWidget;
  button->SetID(tb::TBID("probe"));
  app.GetRoot()->AddChild(button);
  LogCapture log;
  app.AddAction(R"({"action":"event","EventStr":"e:CLICK,id:probe"})");
  app.AddAction(R"({"action":"quit"})");
  ASSERT_EQ(app.Frames().Total(), 0u);
  Step();  // injects at frame 0, mark 3
  EXPECT_TRUE(log.Logged("WARN:Event unhandled: ,e:CLICK,id:probe -> 'e:CLICK,id:probe,tx:0,ty:0'"));
  EXPECT_EQ(app.PendingActions().size(), 2u);
  Steps(3);  // frames 1 to 3: the wait ends when the counter reaches the mark
  EXPECT_EQ(app.PendingActions().size(), 1u);
  EXPECT_EQ(backend.Count(AppBackend::EVENT_QUIT_REQUEST), 0);
  Step();
  EXPECT_EQ(backend.Count(AppBackend::EVENT_QUIT_REQUEST), 1);
  EXPECT_EQ(log.CountOf("InjectEvent"), 0);  // INFO is not shown at WARN
}

TEST_F(Actions, AFailedEventStillWaitsItsFrames) {
  Attach();
  LogCapture log;
  app.AddAction(R"({"action":"event","EventStr":"e:CLICK,c:1e12,id:x"})");
  Step();
  EXPECT_TRUE(log.Logged("ERROR:invalid action: {"));
  Steps(2);
  EXPECT_EQ(app.PendingActions().size(), 1u);
  Step();
  EXPECT_TRUE(app.PendingActions().empty());
}

TEST_F(Actions, SavePngWaitsForFiveFrames) {
  Attach();
  LogCapture log;
  app.AddAction(R"({"action":"savepng"})");
  app.AddAction(R"({"action":"quit"})");
  for (int i = 0; i < 5; ++i) {
    Step();
    EXPECT_EQ(app.PendingActions().size(), 2u) << i;
  }
  Step();
  EXPECT_EQ(app.PendingActions().size(), 1u);
  EXPECT_FALSE(log.Contains("snapshot"));
}

TEST_F(Actions, MainFrameWithoutFactoryFailsGracefully) {
  apptest::ScopedNoMainFrameFactory no_factory;
  Attach();
  LogCapture log;
  EXPECT_EQ(
      RunAll({R"({"action":"MainFrame"})", R"({"action":"OpenWindow","window":"InfoWindow"})", R"({"action":"show"})"}),
      3);
  EXPECT_TRUE(log.Logged("ERROR:couldn't GetWidgetByIDAndType MainFrame"));
  EXPECT_EQ(backend.Count(AppBackend::EVENT_SHOW_WINDOW), 1);
}

// The files after the program name wait for the main window, then go to it once.
TEST_F(Actions, StartupFilesAreHandedToTheMainWindowOnce) {
  ScopedMainFrameFactory factory;
  Attach();
  std::string program = "quorvane", first = "/tmp/a.qvw", second = "b file.json";
  char* argv[] = {program.data(), first.data(), second.data(), nullptr};
  app.AddAction(R"({"action":"show"})");
  ASSERT_TRUE(app.Init(3, argv));
  Steps(2);
  RunAll({R"({"action":"MainFrame"})"});
  Steps(2);
  auto* frame = app.GetRoot()->GetWidgetByIDAndType<FakeMainFrame>(tb::TBID("MainFrame"));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->imported, (std::vector<std::string>{first, second}));
  app.ShutDown();
}

TEST_F(Actions, MainFrameIsReplacedAndOpensWindows) {
  ScopedMainFrameFactory factory;
  Attach();
  RunAll({R"({"action":"MainFrame"})", R"({"action":"MainFrame"})"});
  EXPECT_EQ(factory.created, 2);
  auto* frame = app.GetRoot()->GetWidgetByIDAndType<FakeMainFrame>(tb::TBID("MainFrame"));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetRect(), app.GetRoot()->GetRect());

  app.AddAction(R"({"action":"OpenWindow","window":"InfoWindow"})");
  Step();
  ASSERT_EQ(frame->opened, std::vector<uint32_t>{uint32_t(tb::TBID("InfoWindow"))});
  EXPECT_FALSE(frame->forced[0]);
  Steps(3);
  EXPECT_TRUE(app.PendingActions().empty());
  EXPECT_EQ(frame->opened.size(), 1u);

  LogCapture log;
  RunAll({R"({"action":"OpenWindow","window":4})"});
  EXPECT_TRUE(log.Logged("ERROR:invalid action: "));
  EXPECT_EQ(frame->opened.size(), 1u);

  // An unknown name is the main window's to report; the action still waits its frames.
  app.AddAction(R"({"action":"OpenWindow","window":"NoSuchWindow"})");
  Step();
  ASSERT_EQ(frame->opened.size(), 2u);
  EXPECT_EQ(frame->opened[1], uint32_t(tb::TBID("NoSuchWindow")));
  Steps(2);
  EXPECT_FALSE(app.PendingActions().empty());
  Step();
  EXPECT_TRUE(app.PendingActions().empty());

  app.OnWillEnterBackground();
  EXPECT_EQ(frame->saves, 1);
}

TEST_F(Actions, BackgroundSavesFromAnotherThreadRunOnTheMainThread) {
  ScopedMainFrameFactory factory;
  Attach();
  RunAll({R"({"action":"MainFrame"})"});
  auto* frame = app.GetRoot()->GetWidgetByIDAndType<FakeMainFrame>(tb::TBID("MainFrame"));
  ASSERT_NE(frame, nullptr);
  SaveOutcome outcome = SaveOutcome::Saved;
  std::thread([this, &outcome] { outcome = app.OnWillEnterBackground(); }).join();
  EXPECT_EQ(outcome, SaveOutcome::Deferred);
  EXPECT_EQ(frame->saves, 0);
  Step();
  EXPECT_EQ(frame->saves, 1);
  Step();
  EXPECT_EQ(frame->saves, 1);
}

// A start that may only say why it does nothing (its folder is another program's):
// no main window, no scripted action, no import; each message shown in turn, and
// the end asked for once the last is closed.
TEST_F(Actions, EndAfterMessagesShowsEachMessageThenEnds) {
  ScopedMainFrameFactory factory;
  Attach(640, 480);
  std::string message;
  DebugLevel level;
  while (GetNextErrorMsg(message, level)) {}
  QVLOG(MSG, "The folder is in use\n");
  QVLOG(ERROR, "And something else failed\n");
  app.AddAction(R"({"action":"MainFrame","Project":"User/Default"})");
  std::string program = "quorvane", file = "/tmp/a.qvw";
  char* argv[] = {program.data(), file.data(), nullptr};
  app.EndAfterMessages();
  ASSERT_TRUE(app.Init(2, argv));
  EXPECT_EQ(app.PendingActions().size(), 1u);

  for (const char* title : {"Message", "Error"}) {
    SCOPED_TRACE(title);
    Steps(2);
    // The one closed before may still fade out.
    tb::TBMessageWindow* shown = nullptr;
    for (tb::TBWidget* child = app.GetRoot()->GetFirstChild(); child; child = child->GetNext())
      if (auto* window = tb::TBSafeCast<tb::TBMessageWindow>(child); window && !window->GetIsDying()) shown = window;
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->GetText().CStr(), title);
    EXPECT_EQ(backend.Count(AppBackend::EVENT_QUIT_REQUEST), 0);
    tb::TBWidgetEvent click(tb::EVENT_TYPE_CLICK);
    tb::TBWidget* ok = shown->GetWidgetByID(tb::TBID("TBMessageWindow.ok"));
    ASSERT_NE(ok, nullptr);
    ok->InvokeEvent(click);
  }
  Steps(3);
  EXPECT_EQ(backend.Count(AppBackend::EVENT_QUIT_REQUEST), 1);
  EXPECT_EQ(backend.Count(AppBackend::EVENT_SHOW_WINDOW), 1);
  EXPECT_EQ(factory.created, 0);
  EXPECT_TRUE(app.PendingActions().empty());
  app.ShutDown();
}

// Such a message names a folder, whatever it holds: it shows as written.
TEST_F(Actions, EndAfterMessagesShowsAMessageAsWritten) {
  ScopedMainFrameFactory factory;
  Attach(640, 480);
  std::string message;
  DebugLevel level;
  while (GetNextErrorMsg(message, level)) {}
  QVLOG(MSG, "The folder '/home/ada/<color #f00>p' is in use\n");
  std::string program = "quorvane";
  char* argv[] = {program.data(), nullptr};
  app.EndAfterMessages();
  ASSERT_TRUE(app.Init(1, argv));
  Steps(2);
  env.now += 1000;  // past the window's fade-in
  env.texts.clear();
  Step();
  auto* shown = app.GetRoot()->GetWidgetByIDAndType<tb::TBMessageWindow>(tb::TBID("error-win"));
  ASSERT_NE(shown, nullptr);
  const std::vector<apptest::DrawnLine> lines = apptest::DrawnLinesIn(env.texts, *shown);
  EXPECT_TRUE(apptest::NoRunDrawnIn(lines, tb::TBColor(255, 0, 0)));
  const std::string text = apptest::JoinedText(lines);
  EXPECT_NE(text.find("The folder '/home/ada/<color #f00>p' is in use"), std::string::npos) << text;
  app.ShutDown();
}
