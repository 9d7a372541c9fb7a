// The main window's event dispatch: the key tables, the wheel, the shortcut
// commands and dropped files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "support/Display.h"
#include "support/ReferenceImage.h"
#include "support/HiddenGLContext.h"
#include "support/OffscreenTarget.h"
#include "app/AppTestSupport.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/BuiltProgram.h"
#include "support/TempDir.h"
#include "app/main/MainFrame.h"
#include "app/windows/SequenceExplWindow.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "render/DropMapRuRU.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "tb/tb_animation.h"
#include "tb/tb_button.h"
#include "tb/tb_debug.h"
#include "tb/tb_editfield.h"
#include "testing/tb_test_support.h"
#include "tb/tb_system.h"
#include "support/GLToolkit.h"
#include "tb/tb_widget_event.h"

namespace {

class MainFrameKeysTest : public apptest::AppTest {
 protected:
  apptest::ScopedNoOperatorViews no_operator_views;  // before the main window
  MainFrameKeysTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    apptest::EnsureStandardLibrary();
    Attach(1280, 800);
  }
  ~MainFrameKeysTest() override {
    delete frame;
    tb::TBSystem::SetDPI(96);
  }
  MainFrame* Build() {
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    return frame;
  }
  bool Key(int key, tb::MODIFIER_KEYS mods = tb::TB_MODIFIER_NONE, tb::SPECIAL_KEY special = tb::TB_KEY_UNDEFINED) {
    tb::TBWidgetEvent ev(tb::EVENT_TYPE_KEY_DOWN);
    ev.target = frame;
    ev.key = key;
    ev.special_key = special;
    ev.modifierkeys = mods;
    return frame->OnEvent(ev);
  }
  bool Shortcut(const char* command) {
    tb::TBWidgetEvent ev(tb::EVENT_TYPE_SHORTCUT);
    ev.target = frame;
    ev.ref_id = tb::TBID(command);
    return frame->OnEvent(ev);
  }
  MainFrame* frame = nullptr;

 private:
  apptest::SimulationKeeper keeper_;
};

TEST_F(MainFrameKeysTest, PlainKeysStepIntegerPreferences) {
  struct Case {
    int key;
    const char* preference;
    int before;
    int after;
  };
  const Case cases[] = {
      {'1', "Current Layout", 4, 1},     {'2', "Current Layout", 4, 2},     {'3', "Current Layout", 1, 4},
      {'4', "Current Layout", 1, 3},     {'!', "DropType", 0, 1},           {'!', "DropType", 3, 0},
      {'n', "Current Separation", 6, 0}, {'n', "Current Separation", 2, 3}, {'N', "Current Separation", 0, 6},
      {'N', "Current Separation", 3, 2},
  };
  Build();
  for (const Case& c : cases) {
    g_prefs.SetValue(c.preference, c.before, false);
    EXPECT_TRUE(Key(c.key)) << char(c.key);
    EXPECT_EQ(g_prefs.GetInt(c.preference, -1, false), c.after) << char(c.key) << " from " << c.before;
  }
  g_prefs.SetValue("Current Layout", 3, true);
  EXPECT_EQ(g_sim.getNumSpins(), 3u) << "the layout's watchers follow the stored choice";
}

TEST_F(MainFrameKeysTest, PlainKeysDriveTransportRateRepeatAndTime) {
  Build();
  ASSERT_TRUE(g_sim.setSequence("Standard/PulDel100msec", false));
  const uint64_t last = g_sim.setTick(std::numeric_limits<uint64_t>::max());
  g_sim.setTick(last / 2);
  EXPECT_TRUE(Key('['));
  EXPECT_EQ(g_sim.getTick(), 0u);
  EXPECT_TRUE(Key(']'));
  EXPECT_EQ(g_sim.getTick(), last);

  const double rate = frame->GetRate();
  EXPECT_TRUE(Key('*'));
  EXPECT_EQ(frame->GetRate(), rate * 2);
  EXPECT_TRUE(Key('/'));
  EXPECT_TRUE(Key('/'));
  EXPECT_EQ(frame->GetRate(), rate / 2);

  const bool repeat = frame->GetRepeat();
  EXPECT_TRUE(Key('r'));
  EXPECT_EQ(frame->GetRepeat(), !repeat);

  g_sim.setTick(0);
  EXPECT_TRUE(Key(' '));
  EXPECT_TRUE(frame->IsPlaying());
  EXPECT_TRUE(Key(' '));
  EXPECT_FALSE(frame->IsPlaying());

  EXPECT_TRUE(Key('R'));
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "random");
}

TEST_F(MainFrameKeysTest, CommandKeysZoomInAndOutWithinTheirLimits) {
  struct Case {
    int dpi;
    int key;
    int stored;  // -7: nothing stored
  };
  const Case cases[] = {
      {96, '+', 144},  {144, '+', 216}, {216, '+', 324}, {324, '+', 384}, {384, '+', -7},
      {384, '-', 256}, {256, '-', 170}, {170, '-', 113}, {113, '-', 96},  {96, '-', -7},
  };
  Build();
  for (const tb::MODIFIER_KEYS command : {tb::TB_CTRL, tb::TB_SUPER, tb::TB_CTRL | tb::TB_SHIFT}) {
    for (const Case& c : cases) {
      tb::TBSystem::SetDPI(c.dpi);
      g_prefs.SetValue("DPI", -7, false);
      EXPECT_TRUE(Key(c.key, command)) << c.dpi << char(c.key);
      EXPECT_EQ(g_prefs.GetInt("DPI", 0, false), c.stored) << c.dpi << char(c.key) << " mods " << command;
    }
  }
}

TEST_F(MainFrameKeysTest, CommandKeysToggleDetailsAndPointerAndResetCounters) {
  Build();
  g_prefs.SetValue("Show Details", false, false);
  g_prefs.SetValue("Show Pointer", true, false);
  EXPECT_TRUE(Key('d', tb::TB_CTRL));
  EXPECT_TRUE(Key('f', tb::TB_CTRL));
  EXPECT_TRUE(g_prefs.GetBool("Show Details", false, false));
  EXPECT_FALSE(g_prefs.GetBool("Show Pointer", true, false));

  g_debug_events()["test counter"] = 5;
  EXPECT_TRUE(Key('0', tb::TB_SUPER));
  EXPECT_EQ(g_debug_events()["test counter"], 0u);

  EXPECT_TRUE(Key('8', tb::TB_CTRL));
  tb::TBWidget* settings = app.GetRoot()->GetWidgetByID(tb::TBID("DebugSettingsWindow"));
  ASSERT_NE(settings, nullptr);
  tb::TBCheckBox* bounds = nullptr;
  for (tb::TBWidget* w = settings; w && !bounds; w = w->GetNextDeep(settings)) bounds = w->SafeCastTo<tb::TBCheckBox>();
  ASSERT_NE(bounds, nullptr);
  bounds->SetValue(1);
  EXPECT_EQ(tb::g_tb_debug.settings[tb::TBDebugInfo::LAYOUT_BOUNDS], 1);
  bounds->SetValue(0);
  EXPECT_EQ(tb::g_tb_debug.settings[tb::TBDebugInfo::LAYOUT_BOUNDS], 0);
}

TEST_F(MainFrameKeysTest, KeysOpenTheirToolWindowsOnce) {
  struct Case {
    int key;
    tb::MODIFIER_KEYS mods;
    const char* window;
  };
  const Case cases[] = {
      {',', tb::TB_CTRL, "Preferences"},
      {'.', tb::TB_CTRL, "SysParamWindow"},
      {'i', tb::TB_CTRL, "InfoWindow"},
      {'o', tb::TB_CTRL, "EditProdOpWindow"},
      {'O', tb::TB_CTRL, "OperatorEditWindow"},
      {'D', tb::TB_MODIFIER_NONE, "Density Op."},
      {'H', tb::TB_MODIFIER_NONE, "Hamiltonian/2π"},
      {'U', tb::TB_MODIFIER_NONE, "Propagator"},
  };
  Build();
  for (const Case& c : cases) {
    EXPECT_TRUE(Key(c.key, c.mods)) << c.window;
    EXPECT_TRUE(Key(c.key, c.mods)) << c.window << ": an open window still counts the key as handled";
    int count = 0;
    for (tb::TBWidget* child = frame->GetFirstChild(); child; child = child->GetNext())
      count += child->GetID() == tb::TBID(c.window);
    EXPECT_EQ(count, 1) << c.window;
  }
}

// Typed as a user would, through the root: keys after pressing Apply in the
// expression window go on into its expression, not to the main window's keys;
// the keys a tool window leaves go on to the main window.
TEST_F(MainFrameKeysTest, KeysTypedInAToolWindowFieldStayThereAndTheOthersReachTheMainWindow) {
  QV_REQUIRE_GL();  // the expression window's droplet preview
  apptest::SimulationKeeper keeper;
  g_sim.setNumSpins(2);
  g_prefs.SetValue("Current Layout", 2, false);
  Build();
  ASSERT_EQ(g_sim.getNumSpins(), 2u);
  ASSERT_TRUE(Key('o', tb::TB_CTRL));
  tb::TBWidget* window = frame->GetWidgetByID(tb::TBID("EditProdOpWindow"));
  ASSERT_NE(window, nullptr);
  tb::TBWidget* root = app.GetRoot();
  Step();
  // The test's fonts are not the program's: their errors are not this test's subject.
  std::string message;
  DebugLevel level = MSG;
  while (GetNextErrorMsg(message, level)) {}
  std::vector<tb::TBWidget*> errors;
  for (tb::TBWidget* w = root->GetFirstChild(); w; w = w->GetNext())
    if (w->GetID() == tb::TBID("error-win") && !w->GetIsDying()) errors.push_back(w);
  for (tb::TBWidget* error : errors) error->Die();
  tb::TBWidget* field = window->GetWidgetByID(tb::TBID("editfield"));
  field->SetText("I1x");
  tbtest::ClickWidget(*field);
  tbtest::TypeText(*root, "+I2x");
  tbtest::ClickWidget(*window->GetWidgetByID(tb::TBID("EditProdOpWindow.apply")));
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1x+I2x");
  tbtest::TypeText(*root, "I1q+rl1p");
  EXPECT_EQ(g_sim.getNumSpins(), 2u) << "\"1\" reached the main window";
  EXPECT_EQ(g_prefs.GetInt("Current Layout", 0, false), 2);
  EXPECT_FALSE(frame->GetRepeat()) << "\"r\" reached the main window";
  EXPECT_EQ(g_debug_level, WARN) << "\"l\" reached the main window";
  EXPECT_EQ(std::string(field->GetText().CStr()), "I1x+I2xI1q+rl1p");

  // Keys a tool window leaves reach the main window: Space on one of its
  // buttons plays and pauses, and a digit in the sliders window picks a layout.
  ASSERT_TRUE(g_sim.setSequence("Standard/PulDel100msec", false));
  tbtest::PressKey(*root, 0, tb::TB_KEY_TAB);
  ASSERT_NE(tb::TBWidget::focused_widget, nullptr);
  ASSERT_TRUE(tb::TBWidget::focused_widget->IsOfType<tb::TBButton>());
  ASSERT_TRUE(window->IsAncestorOf(tb::TBWidget::focused_widget));
  tbtest::PressKey(*root, ' ');
  EXPECT_TRUE(frame->IsPlaying()) << "Space stayed in the expression window";
  tbtest::PressKey(*root, ' ');
  EXPECT_FALSE(frame->IsPlaying());
  EXPECT_NE(frame->GetWidgetByID(tb::TBID("EditProdOpWindow")), nullptr) << "Space pressed the window's button";
  EXPECT_EQ(g_sim.getRhoInitialExpr(), "I1x+I2x");

  ASSERT_TRUE(Key('.', tb::TB_CTRL));
  tb::TBWidget* sliders = frame->GetWidgetByID(tb::TBID("SysParamWindow"));
  ASSERT_NE(sliders, nullptr);
  tbtest::ClickWidget(*sliders);
  tbtest::TypeText(*root, "4r");
  EXPECT_EQ(g_prefs.GetInt("Current Layout", 0, false), 3);
  EXPECT_TRUE(frame->GetRepeat());
}

// A read-only text takes no typed keys: from the About window's text or the Pulse
// Explorer's source, a digit picks the layout and Space plays and pauses.
TEST_F(MainFrameKeysTest, KeysInAReadOnlyToolWindowTextReachTheMainWindow) {
  struct Case {
    const char* window;
    const char* text;
  };
  const Case cases[] = {{"InfoWindow", "info"}, {"PulseExplWindow", "source"}};
  Build();
  frame->TryLoadProject("Standard/Workspace-3Triangle", true);
  ASSERT_TRUE(g_sim.getSequence());
  tb::TBWidget* root = app.GetRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    g_prefs.SetValue("Current Layout", int(DropMapRuRU::LAYOUT_3TRIANGLE), false);
    ASSERT_TRUE(frame->OpenWindow(tb::TBID(c.window), false));
    tb::TBWidget* window = frame->GetWidgetByID(tb::TBID(c.window));
    ASSERT_NE(window, nullptr);
    auto* text = window->GetWidgetByIDAndType<tb::TBEditField>(tb::TBID(c.text));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->GetReadOnly());
    tbtest::ClickWidget(*text);
    ASSERT_EQ(tb::TBWidget::focused_widget, text);

    tbtest::TypeText(*root, "4");
    EXPECT_EQ(g_prefs.GetInt("Current Layout", 0, false), int(DropMapRuRU::LAYOUT_3CHAIN))
        << "\"4\" stayed in the text";
    tbtest::PressKey(*root, ' ');
    EXPECT_TRUE(frame->IsPlaying()) << "Space stayed in the text";
    tbtest::PressKey(*root, ' ');
    EXPECT_FALSE(frame->IsPlaying());
    window->Die();
    Step();
  }
}

// Behind a modal window (the "Not saved" question at quit, the import's name
// prompt) nothing may change: keys typed into an error box or a tool window
// beside it stop before the main window, and the error box still answers its
// own Escape. With the modal window gone, the tool window's keys reach the main
// window again.
TEST_F(MainFrameKeysTest, KeysBesideAModalWindowNeverReachTheMainWindow) {
  enum class Modal { kNotSaved, kImportPrompt };
  enum class TypedIn { kErrorBox, kAboutText };
  struct Case {
    const char* name;
    Modal modal;
    TypedIn typed_in;
  };
  const Case cases[] = {{"error box beside the question", Modal::kNotSaved, TypedIn::kErrorBox},
                        {"About text beside the question", Modal::kNotSaved, TypedIn::kAboutText},
                        {"About text beside the name prompt", Modal::kImportPrompt, TypedIn::kAboutText}};
  const testsupport::TempDir dir;
  const std::string program = dir / "beside.ppg";
  std::ofstream(program, std::ios::binary) << "1 ze\n  p1\n  d1\nexit\n";
  Build();
  frame->TryLoadProject("Standard/Workspace-3Triangle", true);
  ASSERT_TRUE(g_sim.getSequence());
  tb::TBWidget* root = app.GetRoot();
  const auto drain_messages = [this, root] {
    Step();
    std::string message;
    DebugLevel level = MSG;
    while (GetNextErrorMsg(message, level)) {}
    for (tb::TBWidget* w = root->GetFirstChild(); w; w = w->GetNext())
      if (w->GetID() == tb::TBID("error-win")) w->Die();
    Step();
  };
  const auto open_about_text = [this] {
    frame->OpenWindow(tb::TBID("InfoWindow"), false);
    tb::TBWidget* about = frame->GetWidgetByID(tb::TBID("InfoWindow"));
    return about ? about->GetWidgetByIDAndType<tb::TBEditField>(tb::TBID("info")) : nullptr;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drain_messages();
    g_prefs.SetValue("Current Layout", int(DropMapRuRU::LAYOUT_3TRIANGLE), false);
    g_sim.setTick(0);
    const std::shared_ptr<Sequence> sequence = g_sim.getSequence();
    const std::string initial_state = g_sim.getRhoInitialExpr();
    const bool repeat = frame->GetRepeat();

    tb::TBWidget* modal = nullptr;
    if (c.modal == Modal::kNotSaved) {
      frame->AskAfterFailedSave();
      modal = root->GetWidgetByID(tb::TBID("confirm-quit-unsaved"));
    } else {
      frame->HandleImportFile(program);
      modal = root->GetWidgetByID(tb::TBID("Import Object Name"));
    }
    ASSERT_NE(modal, nullptr);
    tb::TBWidgetSafePointer error_box;
    if (c.typed_in == TypedIn::kErrorBox) {
      QVLOG(ERROR, "Unable to save preferences\n");
      Step();
      error_box.Set(root->GetWidgetByID(tb::TBID("error-win")));
      ASSERT_NE(error_box.Get(), nullptr);
    } else {
      tb::TBWidget* text = open_about_text();
      ASSERT_NE(text, nullptr);
      text->SetFocus(tb::WIDGET_FOCUS_REASON_POINTER);
    }
    ASSERT_NE(tb::TBWidget::focused_widget, nullptr);
    ASSERT_FALSE(modal->IsAncestorOf(tb::TBWidget::focused_widget));

    tbtest::TypeText(*root, "4]rbR");  // "b" would load a sequence with its own initial state
    EXPECT_EQ(g_prefs.GetInt("Current Layout", 0, false), int(DropMapRuRU::LAYOUT_3TRIANGLE)) << "\"4\"";
    EXPECT_EQ(g_sim.getTick(), 0u) << "\"]\"";
    EXPECT_EQ(frame->GetRepeat(), repeat) << "\"r\"";
    EXPECT_EQ(g_sim.getRhoInitialExpr(), initial_state) << "\"R\"";
    EXPECT_EQ(g_sim.getSequence().get(), sequence.get()) << "\"b\"";
    // A shipped sequence saved would ask for a name.
    tb::TBWidgetEvent save(tb::EVENT_TYPE_SHORTCUT);
    save.ref_id = tb::TBID("save");
    tb::TBWidget::focused_widget->InvokeEvent(save);
    EXPECT_EQ(root->GetWidgetByID(tb::TBID("get-saveas-name")), nullptr) << "\"save\"";

    if (error_box.Get()) {
      tbtest::PressKey(*root, 0, tb::TB_KEY_ESC);
      EXPECT_TRUE(!error_box.Get() || error_box.Get()->GetIsDying()) << "Escape left the error box open";
    }
    modal->Die();
    Step();
  }

  // No modal window: a key typed into the About text reaches the main window.
  tb::TBWidget* text = open_about_text();
  ASSERT_NE(text, nullptr);
  text->SetFocus(tb::WIDGET_FOCUS_REASON_POINTER);
  tbtest::TypeText(*root, "4");
  EXPECT_EQ(g_prefs.GetInt("Current Layout", 0, false), int(DropMapRuRU::LAYOUT_3CHAIN));
}

TEST_F(MainFrameKeysTest, KeysOutsideTheTablesGoOnAndAreLogged) {
  Build();
  apptest::ScopedLogLevel info(INFO);
  apptest::LogCapture log;
  EXPECT_FALSE(Key(0, tb::TB_MODIFIER_NONE, tb::TB_KEY_ESC));
  EXPECT_FALSE(Key('k', tb::TB_CTRL));
  EXPECT_FALSE(Key('x'));
  EXPECT_TRUE(log.Has("INFO", "unhandled key=0 special_key=14"));
  EXPECT_TRUE(log.Has("INFO", "unhandled key shortcut, key=107"));
  EXPECT_TRUE(log.Has("INFO", "unhandled key=120 special_key=0"));
}

TEST_F(MainFrameKeysTest, PointerFingerAndKeyUpEventsPassWithoutALogLine) {
  Build();
  apptest::ScopedLogLevel verbose(INFO2);
  {
    apptest::LogCapture log;
    for (const tb::EVENT_TYPE type :
         {tb::EVENT_TYPE_POINTER_DOWN, tb::EVENT_TYPE_POINTER_MOVE, tb::EVENT_TYPE_POINTER_UP,
          tb::EVENT_TYPE_FINGER_DOWN, tb::EVENT_TYPE_KEY_UP, tb::EVENT_TYPE_MULTI_GESTURE}) {
      tb::TBWidgetEvent ev(type);
      ev.target = frame;
      EXPECT_FALSE(frame->OnEvent(ev)) << type;
    }
    EXPECT_FALSE(log.Contains("MainFrame unhandled event"));
  }
  apptest::LogCapture log;
  tb::TBWidgetEvent changed(tb::EVENT_TYPE_CHANGED);
  changed.target = frame;
  EXPECT_FALSE(frame->OnEvent(changed));
  EXPECT_TRUE(frame->OnEvent(tb::TBWidgetEvent(tb::EVENT_TYPE_CUSTOM)));
  EXPECT_TRUE(frame->OnEvent(tb::TBWidgetEvent(tb::EVENT_TYPE_LONG_CLICK)));
  EXPECT_TRUE(log.Has("INFO2", "MainFrame unhandled event: CHANGED MainFrame.0"));
  EXPECT_TRUE(log.Has("WARN", "unhandled EVENT_TYPE_CUSTOM"));
}

TEST_F(MainFrameKeysTest, ControlWheelZoomsWithinLimits) {
  struct Case {
    int dpi;
    int delta;
    tb::MODIFIER_KEYS mods;
    bool handled;
    int stored;  // -7: nothing stored
  };
  const Case cases[] = {
      {380, 10, tb::TB_CTRL, true, 384},
      {100, -10, tb::TB_CTRL, true, 96},
      {144, 3, tb::TB_CTRL | tb::TB_SHIFT, true, 147},
      {144, 3, tb::TB_SUPER, false, -7},
      {144, 3, tb::TB_MODIFIER_NONE, false, -7},
      {144, 3, tb::TB_ALT | tb::TB_SHIFT, false, -7},
  };
  Build();
  for (const Case& c : cases) {
    tb::TBSystem::SetDPI(c.dpi);
    g_prefs.SetValue("DPI", -7, false);
    tb::TBWidgetEvent wheel(tb::EVENT_TYPE_WHEEL);
    wheel.delta_y = c.delta;
    wheel.modifierkeys = c.mods;
    EXPECT_EQ(frame->OnEvent(wheel), c.handled) << c.dpi << "+" << c.delta;
    EXPECT_EQ(g_prefs.GetInt("DPI", 0, false), c.stored) << c.dpi << "+" << c.delta;
  }
}

TEST_F(MainFrameKeysTest, ShortcutsOutsideTheTableAreLoggedAndStop) {
  Build();
  apptest::LogCapture log;
  EXPECT_TRUE(Shortcut("copy"));
  EXPECT_TRUE(log.Has("WARN", "Unhandled shortcut: " + std::to_string(uint32_t(tb::TBID("copy"))) + "(copy)"));
  for (const char* quiet : {"nothing", ""}) EXPECT_TRUE(Shortcut(quiet)) << quiet;
  EXPECT_EQ(log.CountOf("Unhandled shortcut"), 1);
}

// A scripted action may name any identifier: one holding a line break shows escaped.
TEST_F(MainFrameKeysTest, ScriptedIdentifiersShowEscapedOnOneLine) {
  Build();
  const std::string forged = "copy\nERROR:src/forged.cpp:1 forged line";
  const std::string shown = R"("copy\nERROR:src/forged.cpp:1 forged line")";
  apptest::ScopedLogLevel verbose(INFO2);
  {
    apptest::LogCapture log;
    EXPECT_TRUE(Shortcut(forged.c_str()));
    EXPECT_TRUE(log.Has(
        "WARN", "Unhandled shortcut: " + std::to_string(uint32_t(tb::TBID(forged.c_str()))) + "(" + shown + ")"))
        << log.Text();
    EXPECT_FALSE(log.Contains(forged));
  }
  apptest::LogCapture log;
  tb::TBWidgetEvent changed(tb::EVENT_TYPE_CHANGED);
  changed.target = frame;
  changed.ref_id = tb::TBID(forged.c_str());
  EXPECT_FALSE(frame->OnEvent(changed));
  EXPECT_TRUE(log.Has("INFO2", "MainFrame unhandled event: CHANGED MainFrame." + shown)) << log.Text();
  EXPECT_FALSE(log.Contains(forged));
}

TEST_F(MainFrameKeysTest, StaleAndHarmlessCommandsChangeNothing) {
  Build();
  ASSERT_TRUE(g_sim.setSequence("Standard/PulDel100msec", false));
  const std::shared_ptr<Sequence> current = g_sim.getSequence();
  EXPECT_TRUE(Shortcut("load-sequence")) << "nothing pending";
  EXPECT_TRUE(Shortcut("close")) << "nothing modified";
  EXPECT_EQ(g_sim.getSequence(), current);
  EXPECT_EQ(app.GetRoot()->GetWidgetByID(tb::TBID("confirm-save-seq")), nullptr);

  current->set_modified(true);
  EXPECT_TRUE(Shortcut("close"));
  EXPECT_NE(app.GetRoot()->GetWidgetByID(tb::TBID("confirm-save-seq")), nullptr) << "a modified sequence asks first";
  current->set_modified(false);

  EXPECT_TRUE(Shortcut("force-close"));
  EXPECT_EQ(g_sim.getSequence(), nullptr);
}

TEST_F(MainFrameKeysTest, SaveCommandsAskForANameForAStandardSequence) {
  Build();
  ASSERT_TRUE(g_sim.setSequence("Standard/PulDel100msec", false));
  for (const char* command : {"save", "save-as"}) {
    EXPECT_TRUE(Shortcut(command)) << command;
    tb::TBWidget* prompt = app.GetRoot()->GetWidgetByID(tb::TBID("get-saveas-name"));
    ASSERT_NE(prompt, nullptr) << command << ": the library's own sequences are saved under a new name";
    delete prompt;
  }
}

TEST_F(MainFrameKeysTest, LoadSequenceRunsTheRequestKeptByTheSaveQuestion) {
  Build();
  ASSERT_TRUE(g_sim.setSequence("Standard/PulDel100msec", false));
  const std::shared_ptr<Sequence> current = g_sim.getSequence();
  const std::shared_ptr<Sequence> chosen = g_library.GetSequence("Standard/1Spin-SpinEcho");
  ASSERT_NE(chosen, nullptr);
  current->set_modified(true);
  frame->TryLoadSequence(chosen, false);
  EXPECT_EQ(g_sim.getSequence(), current) << "kept while the user is asked";
  current->set_modified(false);
  EXPECT_TRUE(Shortcut("load-sequence"));
  EXPECT_EQ(g_sim.getSequence(), chosen);
  g_sim.setSequence(current, false);
  EXPECT_TRUE(Shortcut("load-sequence"));
  EXPECT_EQ(g_sim.getSequence(), current) << "the kept request runs once";
}

// An open sequence explorer decides about quitting; another widget that merely
// carries its identifier does not.
TEST_F(MainFrameKeysTest, QuitGoesOnUnlessASequenceExplorerIsOpen) {
  Build();
  EXPECT_FALSE(Shortcut("quit"));
  auto* namesake = new tb::TBWidget;
  namesake->SetID(tb::TBID("SequenceExplWindow"));
  frame->AddChild(namesake);
  EXPECT_FALSE(Shortcut("quit"));
  namesake->Die();
  auto* explorer = new SequenceExplWindow(frame);
  tb::TBWidgetSafePointer alive(explorer);
  EXPECT_TRUE(Shortcut("quit"));
  EXPECT_TRUE(!alive.Get() || alive.Get()->GetIsDying()) << "an explorer without edits closes";
}

TEST_F(MainFrameKeysTest, QuitFromTheFocusedWidgetReachesTheRoot) {
  Build();
  const int before = backend.Count(AppBackend::EVENT_QUIT_REQUEST);
  tb::TBWidgetEvent quit(tb::EVENT_TYPE_SHORTCUT);
  quit.ref_id = tb::TBID("quit");
  frame->InvokeEvent(quit);
  EXPECT_EQ(backend.Count(AppBackend::EVENT_QUIT_REQUEST), before + 1);
}

TEST_F(MainFrameKeysTest, SequenceKeysStepThroughTheTableInItsOrder) {
  g_prefs.SetValue("Current Layout", 1, false);
  g_sim.setNumSpins(1);
  Build();
  const std::map<tb::TBID, std::string>& table = frame->SequenceTable();
  ASSERT_GE(table.size(), 2u);
  MainFrame::nextidx = 0;
  EXPECT_TRUE(Key('B'));
  EXPECT_EQ(MainFrame::nextidx, table.size() - 1);
  ASSERT_NE(g_sim.getSequence(), nullptr);
  EXPECT_EQ(g_sim.getSequence()->fullname(), table.rbegin()->second);
  EXPECT_TRUE(Key('b'));
  EXPECT_EQ(MainFrame::nextidx, 0u);
  EXPECT_EQ(g_sim.getSequence()->fullname(), table.begin()->second);

  MainFrame::nextidx = table.size() * 3 + 1;  // from a larger table before a refill
  EXPECT_TRUE(Key('b'));
  EXPECT_EQ(MainFrame::nextidx, 2u % table.size());
}

TEST_F(MainFrameKeysTest, SequenceKeysWithAnEmptyTableLoadNothing) {
  g_prefs.SetValue("Current Layout", 0, false);
  Build();
  ASSERT_TRUE(frame->SequenceTable().empty());
  const std::shared_ptr<Sequence> current = g_sim.getSequence();
  MainFrame::nextidx = 3;
  apptest::ScopedLogLevel info(INFO);
  apptest::LogCapture log;
  EXPECT_TRUE(Key('b'));
  EXPECT_TRUE(log.Has("INFO", "nextidx=0/0"));
  EXPECT_EQ(g_sim.getSequence(), current);
}

TEST_F(MainFrameKeysTest, LogLevelKeyCyclesAndAnnouncesFromWarnUp) {
  Build();
  {
    apptest::ScopedLogLevel top(INFO2);
    apptest::LogCapture log;
    EXPECT_TRUE(Key('l'));
    EXPECT_EQ(g_debug_level, MSG);
    EXPECT_FALSE(log.Contains("debug level="));
  }
  apptest::ScopedLogLevel low(ERROR);
  apptest::LogCapture log;
  EXPECT_TRUE(Key('l'));
  EXPECT_EQ(g_debug_level, WARN);
  EXPECT_TRUE(log.Has("WARN", "debug level=2"));
}

TEST_F(MainFrameKeysTest, MenuKeyTogglesVisibleMenusAndLeavesGoneOnes) {
  Build();
  tb::TBWidget* bar = frame->GetWidgetByID(tb::TBID("menubar"));
  tb::TBWidget* dropdown = frame->GetWidgetByID(tb::TBID("menu_dropdown"));
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(dropdown, nullptr);
  bar->SetVisibility(tb::WIDGET_VISIBILITY_VISIBLE);
  dropdown->SetVisibility(tb::WIDGET_VISIBILITY_GONE);
  EXPECT_TRUE(Key('m'));
  EXPECT_EQ(bar->GetVisibility(), tb::WIDGET_VISIBILITY_INVISIBLE);
  EXPECT_EQ(dropdown->GetVisibility(), tb::WIDGET_VISIBILITY_GONE);
  EXPECT_TRUE(Key('m'));
  EXPECT_EQ(bar->GetVisibility(), tb::WIDGET_VISIBILITY_VISIBLE);
  EXPECT_EQ(dropdown->GetVisibility(), tb::WIDGET_VISIBILITY_GONE);
}

TEST_F(MainFrameKeysTest, DumpKeyWritesTheStateAtWarn) {
  Build();
  ASSERT_TRUE(g_sim.setSequence("Standard/PulDel100msec", false));
  g_sim.setRhoInitialExpr("I1x");
  apptest::LogCapture log;
  EXPECT_TRUE(Key('p'));
  EXPECT_TRUE(log.Has("WARN", "time=0\nrho0=\nI1x\nrho(t)="));
  EXPECT_TRUE(log.Contains("system0="));
}

TEST_F(MainFrameKeysTest, DroppedFilesAreEachImportedOrRefusedWithTheirName) {
  Build();
  const std::string first = dir / "first.txt";
  const std::string third = dir / "third.txt";
  std::ofstream(first) << "not an object";
  std::ofstream(third) << "not one either";
  tb::TBWidgetEventFileDrop drop;
  drop.target = frame;
  drop.files = {first, dir / "missing.txt", third};
  apptest::LogCapture log;
  EXPECT_TRUE(frame->OnEvent(drop));
  EXPECT_TRUE(log.Contains("'first.txt'"));
  EXPECT_TRUE(log.Contains("'third.txt'"));
  // A file that has gone is said so, and the others still come through.
  EXPECT_TRUE(log.Logged("ERROR:Unable to import 'missing.txt': it cannot be read (No such file or directory)"))
      << log.Text();

  tb::TBWidgetEventFileDrop unreadable;
  unreadable.files = {dir / "missing.txt"};
  EXPECT_TRUE(frame->OnEvent(unreadable));
}

// Control+8 over the real skin and fonts: the toolkit's debug settings, one
// labelled check box each.
TEST(MainFrameKeysRender, DebugSettingsWindowListsTheToolkitSettings) {
  QV_REQUIRE_GL();
  testsupport::GLToolkit toolkit(96);
  ASSERT_TRUE(toolkit.ready());
  {
    testsupport::OffscreenTarget offscreen(800, 500);
    apptest::RecordingBackend backend;
    QuorvaneApp app;
    app.OnBackendAttached(&backend, 800, 500);
    ASSERT_TRUE(app.Init(0, nullptr));
    auto* owner = new tb::TBWidget;
    owner->SetRect(tb::TBRect(0, 0, 800, 500));
    app.GetRoot()->AddChild(owner);
    {
      tb::TBAnimationBlocker no_fade_in;
      tb::TBWidgetEvent key(tb::EVENT_TYPE_KEY_DOWN);
      key.key = '8';
      key.modifierkeys = tb::TB_CTRL;
      auto* frame = new MainFrame;
      owner->AddChild(frame);
      frame->SetRect(owner->GetRect());
      EXPECT_TRUE(frame->OnEvent(key));
    }
    tb::TBWidget* window = app.GetRoot()->GetWidgetByID(tb::TBID("DebugSettingsWindow"));
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 3; ++i) {
      app.GetRoot()->InvokeProcessStates(true);
      app.GetRoot()->InvokeProcess();
      app.RenderFrame();
    }
    const testsupport::TempDir dir;
    ASSERT_TRUE(app.snapshot(dir / "DebugSettingsWindow.png"));
    const tb::TBRect r = window->GetRect();
    EXPECT_GT(r.w, 100);
    EXPECT_GT(r.h, 6 * 12) << "six rows";
    EXPECT_LE(r.x + r.w, 800);
    EXPECT_LE(r.y + r.h, 500);
    app.ShutDown();
  }
}

#ifdef QV_PROGRAM_PATH
// The built program: keys reach the main window through the toolkit, and the
// "quit" command goes on to the root, which ends the program.
TEST(MainFrameKeysProgram, KeysChooseTheLayoutAndQuitEndsTheProgram) {
  QV_REQUIRE_DISPLAY();
  testsupport::TempDir dir;
  const std::string prefs = dir / "prefs";
  std::filesystem::create_directories(prefs);
  const std::string shot = dir / "chain.png";
  apptest::RunScriptedProgram(
      dir, prefs,
      {R"({"action":"MainFrame","Project":"User/Default"})",
       R"({"action":"event","EventStr":"e:KDOWN,k:52,id:MainFrame"})",
       R"({"action":"event","EventStr":"e:KDOWN,k:110,id:MainFrame"})", apptest::SavePngAction(shot),
       R"({"action":"event","EventStr":"e:SHORTCUT,r:quit,id:MainFrame"})"});
  EXPECT_PNG_MATCHES_REFERENCE(shot, "mainframe/keys-chain");
  std::ifstream saved(prefs + "/prefs.json");
  const nlohmann::json stored = nlohmann::json::parse(saved, nullptr, false);
  ASSERT_FALSE(stored.is_discarded());
  EXPECT_EQ(stored["Default"]["Current Layout"]["value"], 3) << "key 4: the chain";
  EXPECT_EQ(stored["Default"]["Current Separation"]["value"], 1) << "key n: the next separation";
}
#endif

}  // namespace
