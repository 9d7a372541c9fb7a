// A focused edit field in a root widget, with helpers that type and press keys
// the way the backend does, and a parent that counts the events bubbling up.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tb_editfield.h"
#include "tb_utf8.h"
#include "testing/tb_test_support.h"

namespace tbtest {

// Remembers the type of every event that reaches it unhandled.
class EventCountingWidget : public tb::TBWidget {
 public:
  bool OnEvent(const tb::TBWidgetEvent& ev) override {
    seen.push_back(ev.type);
    return false;
  }
  int Count(tb::EVENT_TYPE type) const {
    int n = 0;
    for (tb::EVENT_TYPE t : seen) n += t == type;
    return n;
  }
  std::vector<tb::EVENT_TYPE> seen;
};

// Recording fonts: Roboto 14 px, so each code point is 7 px wide and a line 14 px high.
class EditFieldFixture : public ::testing::Test {
 protected:
  static constexpr int kGlyphW = 7;
  static constexpr int kLineH = 14;

  void SetUp() override {
    root.SetRect(tb::TBRect(0, 0, 400, 300));
    parent = new EventCountingWidget();
    root.AddChild(parent);
    parent->SetRect(tb::TBRect(0, 0, 400, 300));
    field = new tb::TBEditField();
    parent->AddChild(field);
    field->SetRect(tb::TBRect(10, 10, 200, 30));
    field->SetFocus();
  }
  // Text input: each code point as a key down and up.
  void Type(const std::string& utf8, tb::MODIFIER_KEYS mods = tb::TB_MODIFIER_NONE) {
    for (size_t pos = 0; pos < utf8.size(); pos = tb::utf8::Next(utf8, pos)) {
      const int cp = int(tb::utf8::Decode(utf8, pos));
      root.InvokeKey(cp, tb::TB_KEY_UNDEFINED, mods, true);
      root.InvokeKey(cp, tb::TB_KEY_UNDEFINED, mods, false);
    }
  }
  bool Press(tb::SPECIAL_KEY key, tb::MODIFIER_KEYS mods = tb::TB_MODIFIER_NONE, int times = 1) {
    bool handled = true;
    for (int i = 0; i < times; ++i) handled = root.InvokeKey(0, key, mods, true) && handled;
    return handled;
  }
  bool Shortcut(const char* command) {
    tb::TBWidgetEvent ev(tb::EVENT_TYPE_SHORTCUT);
    ev.ref_id = tb::TBID(command);
    return field->InvokeEvent(ev);
  }
  std::string Text() const { return field->GetText().Std(); }
  std::string Selected() const { return field->GetSelectedText().Std(); }
  void Paint() {
    env.texts.clear();
    env.renderer.calls.clear();
    env.renderer.BeginPaint(400, 300);
    root.InvokePaint(tb::PaintProps());
    env.renderer.EndPaint();
  }

  ToolkitEnvironment env;
  tb::TBWidget root;
  EventCountingWidget* parent = nullptr;
  tb::TBEditField* field = nullptr;
};

}  // namespace tbtest
