// A main window stand-in: records what the application asks of it. Its
// factory is registered only while a ScopedMainFrameFactory lives.
#pragma once
#include <string>
#include <vector>

#include "app/shell/MainFrameApi.h"
#include "tb/tb_widgets_reader.h"

namespace apptest {

class FakeMainFrame : public MainFrameApi {
 public:
  TBOBJECT_SUBCLASS(FakeMainFrame, MainFrameApi);
  FakeMainFrame() { SetID(tb::TBID("MainFrame")); }

  bool OpenWindow(tb::TBID id, bool force) override {
    opened.push_back(uint32_t(id));
    forced.push_back(force);
    return true;
  }
  void SaveState() override { ++saves; }
  void ImportAndOpen(const std::string& path) override { imported.push_back(path); }
  void SetQuitSave(std::function<bool()>) override {}

  std::vector<uint32_t> opened;
  std::vector<std::string> imported;
  std::vector<bool> forced;
  int saves = 0;
};

class ScopedMainFrameFactory : public tb::TBWidgetFactory {
 public:
  ScopedMainFrameFactory() : tb::TBWidgetFactory("MainFrame", tb::TBValue::TYPE_NULL) {}
  tb::TBWidget* Create(tb::INFLATE_INFO*) override {
    ++created;
    return new FakeMainFrame;
  }
  int created = 0;
};

// Stands in front of the program's own factory while it lives and makes nothing:
// the main window as it is when no factory was registered (the program's, once
// registered by any test, stays for the whole run).
class ScopedNoMainFrameFactory : public tb::TBWidgetFactory {
 public:
  ScopedNoMainFrameFactory() : tb::TBWidgetFactory("MainFrame", tb::TBValue::TYPE_NULL) {}
  tb::TBWidget* Create(tb::INFLATE_INFO*) override { return nullptr; }
};

}  // namespace apptest
