// Named values shared by widgets ("connection" in layouts) and observers.
//
// Change rule: setting a value to an equal number (or equal text) notifies
// nobody; a different one notifies every group listener first, then every
// connected widget except the one the change came from. OBJECT and NULL
// values always propagate (the same object may be published again).
#pragma once
#include <memory>
#include <vector>

#include "tb_id.h"
#include "tb_str.h"
#include "tb_value.h"

namespace tb {

class TBWidget;
class TBValueGroup;
class TBWidgetValue;

class TBValueGroupListener {
 public:
  virtual ~TBValueGroupListener();  // unregisters from g_value_group
  virtual void OnValueChanged(const TBValueGroup* group, const TBWidgetValue* value) = 0;
};

// One named value and the widgets connected to it.
class TBWidgetValue {
 public:
  TBWidgetValue(const TBID& name, TBValue::TYPE type);
  ~TBWidgetValue();  // disconnects its widgets
  TBWidgetValue(const TBWidgetValue&) = delete;
  TBWidgetValue& operator=(const TBWidgetValue&) = delete;

  TBID GetName() const { return name_; }
  const TBValue& GetValue() const { return value_; }

  void SetInt(int value);
  void SetDouble(double value);
  void SetText(const char* text);
  // INT, FLOAT and STRING values keep their type (the new content is
  // converted); OBJECT and NULL values take the new value as it is.
  void SetValue(const TBValue& value);

  int GetInt() const { return value_.GetInt(); }
  double GetDouble() const { return value_.GetFloat(); }
  bool GetText(TBStr& text) const {
    text.Set(value_.GetString());
    return true;
  }
  TBStr GetText() const { return TBStr(value_.GetString()); }

  // Reads the widget's value with the getter of this value's type (INT
  // GetValue, FLOAT GetValueDouble, STRING GetText, OBJECT/NULL its own
  // TBValue) and spreads it under the change rule.
  void SetFromWidget(TBWidget* source);
  // Pushes the current value into one widget by this value's type.
  void SyncToWidget(TBWidget* widget) const;

 private:
  friend class TBWidget;
  friend class TBValueGroup;
  void Change(const TBValue& value, TBWidget* source);
  void SyncToWidgets(TBWidget* exclude);

  TBID name_;
  TBValue value_;
  std::vector<TBWidget*> widgets_;
  TBValueGroup* group_ = nullptr;
  bool syncing_ = false;
};

class TBValueGroup {
 public:
  constexpr TBValueGroup() = default;
  ~TBValueGroup();
  TBValueGroup(const TBValueGroup&) = delete;
  TBValueGroup& operator=(const TBValueGroup&) = delete;

  // An existing value keeps its type and content.
  TBWidgetValue* CreateValueIfNeeded(const TBID& name, TBValue::TYPE type);
  TBWidgetValue* GetValue(const TBID& name) const;

  void AddListener(TBValueGroupListener* listener);
  void RemoveListener(TBValueGroupListener* listener);

  void InvokeOnValueChanged(const TBWidgetValue* value);

  // Every value back to the empty content of its type, telling nobody: what a
  // fresh process has, for test programs that run many starts in one process.
  void ResetContents();

 private:
  std::vector<std::unique_ptr<TBWidgetValue>> values_;
  std::vector<TBValueGroupListener*> listeners_;
};

// The program's shared values. Usable at any time, from static
// initialisation on (it needs no constructor to run), and never destroyed, so
// it outlives every window and listener.
extern TBValueGroup& g_value_group;

}  // namespace tb
