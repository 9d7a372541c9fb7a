// The preferences window: switch, reset, remove or copy the preference
// schemas, and see every editable setting of the active schema grouped in
// collapsible sections. Booleans (check boxes) and colours (swatches) are
// written to the store at once; strings and numbers are shown read-only.
#pragma once
#include <map>
#include <string>

#include "app/windows/Window.h"

class PrefsWindow : public Window {
 public:
  TBOBJECT_SUBCLASS(PrefsWindow, Window);

  explicit PrefsWindow(tb::TBWidget* target);
  ~PrefsWindow() override;

  // Rebuilds every setting row for the active schema.
  void UpdateSchema();
  // The row of one setting; the value widget carries `index` as its data.
  void AddSetting(int index, const std::string& name, const std::string& group);

  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  tb::PreferredSize OnCalculatePreferredContentSize(const tb::SizeConstraints& constraints) override;

  // Row index to preference name.
  const std::map<int, std::string>& Rows() const { return rows_; }

 private:
  bool HandleEvent(const tb::TBWidgetEvent& ev);
  void CreateSchema();
  void RemoveSchema();
  tb::TBWidget* MakeValueWidget(const std::string& name);
  tb::TBWidget* FindOrMakeSection(const std::string& group);
  const std::string* RowName(const tb::TBWidget* value_widget) const;

  std::map<int, std::string> rows_;
  bool busy_ = false;
};

// Opens the preferences window for the target; the toolkit owns it.
void ShowPrefsWindow(tb::TBWidget* target);
