#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "app/windows/EventString.h"
#include "tb/tb_widget.h"

namespace {

tb::TBWidgetEvent Parse(const std::string& text) {
  tb::TBWidgetEvent ev(tb::EVENT_TYPE_CONTEXT_MENU);
  for (const EventField& field : SplitEventFields(text)) ApplyEventField(ev, field);
  return ev;
}

}  // namespace

TEST(EventString, PrintsTheFieldsOfEachKind) {
  tb::TBWidget ok;
  ok.SetID(tb::TBID("ok"));
  tb::TBWidget edit;
  edit.SetID(tb::TBID("edit"));
  struct Case {
    tb::EVENT_TYPE type;
    tb::TBWidget* target;
    int x, y, count, key;
    tb::TBID ref;
    const char* printed;
  };
  const Case cases[] = {
      {tb::EVENT_TYPE_CLICK, &ok, 12, 7, 1, 0, {}, "e:CLICK,id:ok,tx:12,ty:7"},
      {tb::EVENT_TYPE_CLICK, nullptr, 0, 0, 1, 0, {}, "e:CLICK,tx:0,ty:0"},
      {tb::EVENT_TYPE_CLICK, &ok, 1, 2, 2, 0, {}, "e:CLICK,id:ok,c:2,tx:1,ty:2"},
      {tb::EVENT_TYPE_SHORTCUT, &edit, 5, 5, 1, 0, tb::TBID("close"), "e:SHORTCUT,id:edit,ri:close"},
      {tb::EVENT_TYPE_KEY_DOWN, &ok, 3, 3, 1, 'a', {}, "e:KDOWN,id:ok,k:97,sk:0"},
      {tb::EVENT_TYPE_MULTI_GESTURE, nullptr, 40, 9, 1, 0, {}, "e:MGESTURE,mg:40"},
      {tb::EVENT_TYPE_WHEEL, nullptr, 40, 9, 1, 0, {}, "e:WHEEL"},
      {tb::EVENT_TYPE_FILE_DROP, nullptr, 40, 9, 1, 0, {}, "e:Unknown"},
      {tb::EVENT_TYPE_CUSTOM, nullptr, 40, 9, 1, 0, tb::TBID(uint32_t(0x80000000u)), "e:Unknown,ri:-2147483648"},
  };
  for (const Case& c : cases) {
    tb::TBWidgetEvent ev(c.type);
    ev.target = c.target;
    ev.target_x = c.x;
    ev.target_y = c.y;
    ev.count = c.count;
    ev.key = c.key;
    ev.ref_id = c.ref;
    EXPECT_EQ(PrintEvent(ev), c.printed);
  }
}

TEST(EventString, PrintedEventsReadBackToTheSameFields) {
  for (const char* text : {"e:CLICK,id:ok,tx:12,ty:7", "e:PDOWN,id:ok,c:2,tx:-3,ty:40", "e:SHORTCUT,id:edit,ri:close",
                           "e:KDOWN,id:ok,k:97,sk:14", "e:FMOVE,id:ok,tx:5,ty:6", "e:CHANGED,id:ok"}) {
    tb::TBWidget target;
    const tb::TBWidgetEvent read = Parse(text);
    for (const EventField& field : SplitEventFields(text))
      if (field.key == "id:") target.SetID(tb::TBID(field.value.c_str()));
    tb::TBWidgetEvent printed = read;
    printed.target = &target;
    EXPECT_EQ(PrintEvent(printed), text);
  }
}

TEST(EventString, SplitsOnCommasAndTheFirstColon) {
  using Fields = std::vector<EventField>;
  struct Case {
    const char* text;
    Fields fields;
  };
  const Case cases[] = {
      {"e:CLICK,id:ok", {{"e:", "CLICK"}, {"id:", "ok"}}},
      {",e:CLICK,id:ok", {{"e:", "CLICK"}, {"id:", "ok"}}},
      {"", {}},
      {",foo,e:CLICK", {{"foo,e:", "CLICK"}}},
      {"id:a:b,:12", {{"id:", "a:b"}, {":", "12"}}},
      {"e:CLICK,tail", {{"e:", "CLICK"}}},
      {"ri:", {{"ri:", ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitEventFields(c.text), c.fields) << c.text;
}

TEST(EventString, ReadsNumbersAndNamesOfEachField) {
  const tb::TBWidgetEvent a = Parse("e:CLICK,c:2.9,tx:-3.7,ty:2x,dx:4,dy:-5,k:a,sk:13");
  EXPECT_EQ(a.type, tb::EVENT_TYPE_CLICK);
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(a.target_x, -3);
  EXPECT_EQ(a.target_y, 2);
  EXPECT_EQ(a.delta_x, 4);
  EXPECT_EQ(a.delta_y, -5);
  EXPECT_EQ(a.key, 'a');
  EXPECT_EQ(a.special_key, tb::TB_KEY_ENTER);

  EXPECT_EQ(Parse("e:nothing").type, tb::EVENT_TYPE(-1));
  EXPECT_EQ(Parse("k:97").key, 97);
  EXPECT_EQ(Parse("k:").key, 0);
  EXPECT_EQ(uint32_t(Parse("r:12").ref_id), 12u);
  EXPECT_EQ(uint32_t(Parse("r:close").ref_id), uint32_t(tb::TBID("close")));
  EXPECT_EQ(uint32_t(Parse("ri:close").ref_id), uint32_t(tb::TBID("close")));
  EXPECT_EQ(Parse("r:1,ri:x,e:PUP,e:PDOWN").type, tb::EVENT_TYPE_POINTER_DOWN);
}

TEST(EventString, NumbersThatDoNotFitAreErrors) {
  for (const char* text : {"c:1e12", "tx:inf", "ty:-inf", "dx:nan", "dy:-3e9", "k:1e12", "k:9e99", "c:x",
                           "tx:", "sk:99999999999", "sk:q", "r:99999999999999999999999"}) {
    tb::TBWidgetEvent ev(tb::EVENT_TYPE_CLICK);
    const std::vector<EventField> fields = SplitEventFields(text);
    ASSERT_EQ(fields.size(), 1u) << text;
    EXPECT_ANY_THROW(ApplyEventField(ev, fields[0])) << text;
    EXPECT_EQ(ev.count, 1);
    EXPECT_EQ(ev.target_x, 0);
    EXPECT_EQ(ev.key, 0);
  }
  EXPECT_EQ(ParseTruncatedInt("2147483647.9"), 2147483647);
  EXPECT_EQ(ParseTruncatedInt("-2147483648.9"), -2147483647 - 1);
  EXPECT_THROW(ParseTruncatedInt("2147483648"), std::out_of_range);
}

TEST(EventString, WidgetFieldsNameIdentifiers) {
  EXPECT_EQ(uint32_t(WidgetIdOfField({":", "-5"})), uint32_t(-5));
  EXPECT_EQ(uint32_t(WidgetIdOfField({":", "4294967297"})), 1u);  // kept to 32 bits
  EXPECT_EQ(uint32_t(WidgetIdOfField({"id:", "ok"})), uint32_t(tb::TBID("ok")));
  EXPECT_EQ(uint32_t(WidgetIdOfField({"id:", ""})), 0u);
  EXPECT_EQ(uint32_t(WidgetIdOfField({"e:", "CLICK"})), 0u);
  EXPECT_THROW(WidgetIdOfField({":", "ok"}), std::invalid_argument);
  tb::TBWidgetEvent ev(tb::EVENT_TYPE_CLICK);
  EXPECT_FALSE(ApplyEventField(ev, {"mg:", "4"}));
  EXPECT_FALSE(ApplyEventField(ev, {"id:", "ok"}));
}

TEST(EventString, ColoursPrintAsDecimalComponents) {
  std::ostringstream out;
  out << tb::TBColor(255, 0, 0) << ' ' << tb::TBColor(255, 128, 0, 7);
  EXPECT_EQ(out.str(), "#255,0,0,255 #255,128,0,7");
  EXPECT_EQ(idstr(tb::TBID("close")), "close");
}
