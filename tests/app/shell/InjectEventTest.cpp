#include <gtest/gtest.h>

#include "app/AppTestSupport.h"

using apptest::LogCapture;

namespace {

// Records the events it receives and handles those it is told to.
class Probe : public tb::TBWidget {
 public:
  bool OnEvent(const tb::TBWidgetEvent& ev) override {
    events.push_back(ev);
    return handle;
  }
  std::vector<tb::TBWidgetEvent> events;
  bool handle = true;
};

class InjectEventTest : public apptest::AppTest {
 protected:
  InjectEventTest() {
    Attach();
    probe->SetID(tb::TBID("ok"));
    app.GetRoot()->AddChild(probe);
  }
  Probe* probe = new Probe;
  apptest::ScopedLogLevel info{INFO};
};

}  // namespace

TEST_F(InjectEventTest, BuildsTheEventFromTheFields) {
  app.InjectEvent("e:CLICK,id:ok,c:2.9,tx:-3.7,ty:5,ri:close");
  ASSERT_EQ(probe->events.size(), 1u);
  const tb::TBWidgetEvent& ev = probe->events[0];
  EXPECT_EQ(ev.type, tb::EVENT_TYPE_CLICK);
  EXPECT_EQ(ev.target, probe);
  EXPECT_EQ(ev.count, 2);
  EXPECT_EQ(ev.target_x, -3);
  EXPECT_EQ(ev.target_y, 5);
  EXPECT_EQ(ev.ref_id, tb::TBID("close"));
}

TEST_F(InjectEventTest, WithoutTypeAWidgetGetsAContextMenuEvent) {
  app.InjectEvent(std::string(":") + std::to_string(uint32_t(tb::TBID("ok"))));
  ASSERT_EQ(probe->events.size(), 1u);
  EXPECT_EQ(probe->events[0].type, tb::EVENT_TYPE_CONTEXT_MENU);
}

TEST_F(InjectEventTest, ReportsWhatItCannotUse) {
  struct Case {
    const char* text;
    size_t sent;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"", 0, {"INFO:InjectEvent ''"}},
      {"e:CLICK,tx:4", 0, {"INFO:InjectEvent 'e:CLICK,tx:4'"}},
      {"e:CLICK,id:", 0, {"ERROR:Unknown field: id:"}},
      {"e:CLICK,:0", 0, {"ERROR:Unknown field: :"}},
      {"e:CLICK,id:missing",
       0,
       {"ERROR:InjectEvent unable to find widget id: missing:" + std::to_string(uint32_t(tb::TBID("missing")))}},
      {"e:CLICK,id:ok,mg:4,zz:1", 1, {"ERROR:Unknown field: mg:", "ERROR:Unknown field: zz:"}},
      {"e:CLICK,id:missing,id:ok", 1, {"ERROR:InjectEvent unable to find widget id: missing:"}},
      {"e:CLICK,id:ok,id:missing", 0, {"ERROR:InjectEvent unable to find widget id: missing:"}},
  };
  for (const Case& c : cases) {
    probe->events.clear();
    LogCapture log;
    app.InjectEvent(c.text);
    EXPECT_EQ(probe->events.size(), c.sent) << c.text;
    for (const std::string& line : c.log) EXPECT_TRUE(log.Logged(line)) << c.text << "\n" << log.Text();
  }
}

TEST_F(InjectEventTest, UnhandledEventsAreReportedInBothForms) {
  probe->handle = false;
  for (const char* text : {"e:CLICK,id:ok", ",e:CLICK,id:ok"}) {
    LogCapture log;
    app.InjectEvent(text);
    EXPECT_TRUE(log.Logged("WARN:Event unhandled: ,e:CLICK,id:ok -> 'e:CLICK,id:ok,tx:0,ty:0'")) << log.Text();
  }
  LogCapture log;
  app.InjectEvent("e:nonsense,id:ok");
  EXPECT_TRUE(log.Logged("WARN:Event unhandled: ,e:nonsense,id:ok -> 'e:Unknown,id:ok'")) << log.Text();
}

TEST_F(InjectEventTest, BadNumbersStopTheInjectionWithAnError) {
  for (const char* text : {"id:ok,c:1e12", "id:ok,tx:inf", "id:ok,dx:nan", "id:ok,k:1e12", "id:ok,c:two"}) {
    EXPECT_ANY_THROW(app.InjectEvent(text)) << text;
    EXPECT_TRUE(probe->events.empty()) << text;
  }
}

TEST_F(InjectEventTest, AHandlerMayDeleteTheTarget) {
  class SelfDeleting : public tb::TBWidget {
   public:
    bool OnEvent(const tb::TBWidgetEvent&) override {
      delete this;
      return false;
    }
  };
  auto* doomed = new SelfDeleting;
  doomed->SetID(tb::TBID("doomed"));
  app.GetRoot()->AddChild(doomed);
  LogCapture log;
  app.InjectEvent("e:CLICK,id:doomed");
  EXPECT_EQ(app.GetRoot()->GetWidgetByID(tb::TBID("doomed")), nullptr);
}
