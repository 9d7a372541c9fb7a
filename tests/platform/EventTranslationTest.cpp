#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/Preferences.h"
#include "platform/AppBackendSDL2.h"
#include "platform/PlatformTestSupport.h"
#include "tb/tb_id.h"

namespace {

// Covers the root and records every event that reaches it.
class RecordingWidget : public tb::TBWidget {
 public:
  bool OnEvent(const tb::TBWidgetEvent& ev) override {
    events.push_back(ev);
    return handles;
  }
  std::vector<tb::TBWidgetEvent> events;
  bool handles = false;
};

class EventTranslation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  void SetUp() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_StopTextInput();
    FingerIndexMap().clear();
    AppBackendSDL2TestAccess::Attach(backend_, &app_);
    widget_ = new RecordingWidget();
    widget_->SetRect(tb::TBRect(0, 0, 800, 600));
    widget_->SetIsFocusable(true);
    app_.GetRoot()->AddChild(widget_);
  }
  void TearDown() override {
    AppBackendSDL2TestAccess::Detach(backend_);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void Key(Uint32 type, SDL_Keycode key, Uint16 mod) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    EXPECT_TRUE(backend_.HandleSDLEvent(event));
  }
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    EXPECT_TRUE(backend_.HandleSDLEvent(event));
  }
  std::vector<tb::TBWidgetEvent> EventsOf(tb::EVENT_TYPE type) const {
    std::vector<tb::TBWidgetEvent> found;
    for (const auto& ev : widget_->events)
      if (ev.type == type) found.push_back(ev);
    return found;
  }

  CountingApplication app_{800, 600};
  AppBackendSDL2 backend_;
  RecordingWidget* widget_ = nullptr;
};

TEST_F(EventTranslation, SuperQSendsQuitToTheFocusedWidget) {
  widget_->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
  widget_->handles = true;
  Key(SDL_KEYDOWN, SDLK_q, KMOD_LGUI);
  const auto shortcuts = EventsOf(tb::EVENT_TYPE_SHORTCUT);
  ASSERT_EQ(shortcuts.size(), 1u);
  EXPECT_EQ(shortcuts[0].ref_id, tb::TBID("quit"));
  EXPECT_TRUE(EventsOf(tb::EVENT_TYPE_KEY_DOWN).empty()) << "a handled shortcut keeps the key";
  Key(SDL_KEYUP, SDLK_q, KMOD_LGUI);
  EXPECT_EQ(EventsOf(tb::EVENT_TYPE_SHORTCUT).size(), 1u) << "releases send no shortcut";
}

// On Linux, Control is the command key: Q, S and W send their shortcuts, while
// Control+O and Control+o, the main window's own command keys, stay keys.
TEST_F(EventTranslation, ControlSendsCommandShortcutsButKeepsTheOpenKeys) {
  widget_->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
  widget_->handles = true;
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    const char* shortcut;  // null: arrives as a key
  };
  const Case cases[] = {
      {SDLK_q, KMOD_LCTRL, "quit"}, {SDLK_s, KMOD_RCTRL, "save"},  {SDLK_w, KMOD_LCTRL, "close"},
      {SDLK_c, KMOD_LCTRL, "copy"}, {SDLK_o, KMOD_LCTRL, nullptr}, {SDLK_o, KMOD_LCTRL | KMOD_LSHIFT, nullptr},
      {SDLK_o, KMOD_LGUI, "open"},  {SDLK_q, KMOD_NONE, nullptr},
  };
  for (const Case& c : cases) {
    widget_->events.clear();
    Key(SDL_KEYDOWN, c.key, c.mod);
    ASSERT_EQ(widget_->events.size(), 1u) << c.key << "/" << c.mod;
    const tb::TBWidgetEvent& ev = widget_->events.front();
    if (c.shortcut) {
      EXPECT_EQ(ev.type, tb::EVENT_TYPE_SHORTCUT) << c.key << "/" << c.mod;
      EXPECT_EQ(ev.ref_id, tb::TBID(c.shortcut)) << c.key << "/" << c.mod;
    } else {
      EXPECT_EQ(ev.type, tb::EVENT_TYPE_KEY_DOWN) << c.key << "/" << c.mod;
    }
  }
}

TEST_F(EventTranslation, ShiftedKeysFollowTheUsLayout) {
  widget_->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
  Key(SDL_KEYDOWN, SDLK_1, KMOD_LSHIFT);
  Key(SDL_KEYDOWN, SDLK_F5, KMOD_LSHIFT);
  Key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_NONE);
  const auto keys = EventsOf(tb::EVENT_TYPE_KEY_DOWN);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].key, 0x21);
  EXPECT_EQ(keys[0].modifierkeys, tb::TB_SHIFT);
  EXPECT_EQ(keys[1].special_key, tb::TB_KEY_F5);
  EXPECT_EQ(keys[2].special_key, tb::TB_KEY_ENTER);
}

TEST_F(EventTranslation, TextIsDeliveredPerCodePointUntilMalformed) {
  widget_->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, "a\xC3\xA9\xC3\x28z", sizeof event.text.text);
  backend_.HandleSDLEvent(event);
  const auto downs = EventsOf(tb::EVENT_TYPE_KEY_DOWN);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[0].key, 'a');
  EXPECT_EQ(downs[1].key, 0xE9);
  EXPECT_EQ(EventsOf(tb::EVENT_TYPE_KEY_UP).size(), 2u);
}

TEST_F(EventTranslation, FingerIndicesAreReusedAndUnknownFingersIgnored) {
  Finger(SDL_FINGERDOWN, 11, 0.5f, 0.25f);
  Finger(SDL_FINGERDOWN, 22, 0.1f, 0.1f);
  Finger(SDL_FINGERUP, 11, 0.5f, 0.25f);
  Finger(SDL_FINGERDOWN, 33, 0.2f, 0.2f);
  Finger(SDL_FINGERMOTION, 99, 0.2f, 0.2f);  // never went down
  Finger(SDL_FINGERUP, 99, 0.2f, 0.2f);
  const auto downs = EventsOf(tb::EVENT_TYPE_FINGER_DOWN);
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[0].key, 0);
  EXPECT_EQ(downs[0].target_x, 400);
  EXPECT_EQ(downs[0].target_y, 150);
  EXPECT_EQ(downs[1].key, 1);
  EXPECT_EQ(downs[2].key, 1) << "C takes the count of fingers down, as B still has 1";
  EXPECT_TRUE(EventsOf(tb::EVENT_TYPE_FINGER_MOVE).empty());
  EXPECT_EQ(EventsOf(tb::EVENT_TYPE_FINGER_UP).size(), 1u);
}

TEST_F(EventTranslation, WheelIsScaledAndFlipped) {
  AppBackendSDL2TestAccess::SetScale(backend_, 2, 2);
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = 1;
  backend_.HandleSDLEvent(event);
  const auto wheels = EventsOf(tb::EVENT_TYPE_WHEEL);
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(wheels[0].delta_y, -2);
}

TEST_F(EventTranslation, ResizeScalesSizesPaintsAndRemembersGeometry) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_RESIZED;
  event.window.data1 = 640;
  event.window.data2 = 480;
  EXPECT_TRUE(backend_.HandleSDLEvent(event));
  EXPECT_EQ(app_.GetWidth(), 640);
  EXPECT_EQ(app_.GetHeight(), 480);
  EXPECT_EQ(QueuedUserEvents(USER_EVENT_FRAME), 1);
  EXPECT_EQ(g_prefs.GetValue<std::vector<int>>("MainWindow", {}, false), (std::vector<int>{0, 0, 640, 480}));
}

TEST_F(EventTranslation, DispatchResults) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_TAKE_FOCUS;
  EXPECT_FALSE(backend_.HandleSDLEvent(event));
  event.type = SDL_CLIPBOARDUPDATE;
  EXPECT_FALSE(backend_.HandleSDLEvent(event));
  event.type = SDL_KEYMAPCHANGED;
  EXPECT_TRUE(backend_.HandleSDLEvent(event));
  event.type = SDL_QUIT;
  EXPECT_TRUE(backend_.HandleSDLEvent(event));
  EXPECT_TRUE(backend_._quit);
}

// The close button sends "quit" the way the quit key does, so whatever would be
// lost can be asked about; only a "quit" nobody holds back ends the loop.
TEST_F(EventTranslation, TheCloseButtonSendsQuitToTheFocusedWidget) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  widget_->SetFocus(tb::WIDGET_FOCUS_REASON_UNKNOWN);
  widget_->handles = true;
  EXPECT_TRUE(backend_.HandleSDLEvent(event));
  ASSERT_EQ(EventsOf(tb::EVENT_TYPE_SHORTCUT).size(), 1u);
  EXPECT_EQ(EventsOf(tb::EVENT_TYPE_SHORTCUT)[0].ref_id, tb::TBID("quit"));
  EXPECT_FALSE(backend_._quit) << "held back by the widget";
  widget_->handles = false;
  EXPECT_TRUE(backend_.HandleSDLEvent(event));
  EXPECT_TRUE(backend_._quit);
}

TEST_F(EventTranslation, AFileDropGoesToTheWidgetUnderThePointer) {
  app_.GetRoot()->InvokePointerMove(10, 10, tb::TB_MODIFIER_NONE, false);
  SDL_Event event{};
  event.type = SDL_DROPFILE;
  event.drop.file = SDL_strdup("/tmp/dropped file.json");
  EXPECT_TRUE(backend_.HandleSDLEvent(event));
  EXPECT_EQ(event.drop.file, nullptr) << "SDL's copy is freed";
  ASSERT_EQ(EventsOf(tb::EVENT_TYPE_FILE_DROP).size(), 1u);
}

}  // namespace
