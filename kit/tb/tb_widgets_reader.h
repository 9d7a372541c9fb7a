// Building widget trees from node text: factories registered by class name
// and the reader that inflates layouts.
//
// For each child node of a layout: the factory of that name creates the
// widget (names without factory, such as "WindowInfo", are skipped), its
// OnInflate reads the standard properties, it is added to the target's
// content root (at the root's z-inflate), its own child nodes are inflated
// into it, and finally the target's OnInflateChild places it, so it is placed
// at a preferred size that includes its children.
#pragma once
#include <string>

#include "tb_value.h"
#include "tb_widget_types.h"

namespace tb {

class TBNode;
class TBWidget;
class TBWidgetsReader;

struct INFLATE_INFO {
  INFLATE_INFO(TBWidgetsReader* reader, TBWidget* target, TBNode* node, TBValue::TYPE sync_type)
      : reader(reader), target(target), node(node), sync_type(sync_type) {}
  TBWidgetsReader* reader;
  TBWidget* target;         // the widget the new one is inflated into
  TBNode* node;             // the node of the new widget
  TBValue::TYPE sync_type;  // the value type a "connection" of this class creates
};

// Registers itself by name on construction (the registry is built on first
// use, so any initialisation order works); unregisters on destruction.
// Factories are made by the register functions TB_WIDGET_FACTORY defines,
// which start-up calls explicitly: a self-registering static object in a
// static library is dropped by the linker when nothing refers to it.
class TBWidgetFactory {
 public:
  TBWidgetFactory(const char* name, TBValue::TYPE sync_type);
  virtual ~TBWidgetFactory();
  TBWidgetFactory(const TBWidgetFactory&) = delete;
  TBWidgetFactory& operator=(const TBWidgetFactory&) = delete;

  virtual TBWidget* Create(INFLATE_INFO* info) = 0;

  const char* name;
  TBValue::TYPE sync_type;

  // The registered factory of that class name, or null. The latest registered wins,
  // so one made for a while stands in front of the lasting one until it goes.
  static TBWidgetFactory* Find(const char* name);
};

class TBWidgetsReader {
 public:
  // Relative paths from TBSystem::GetRoot(). False when the file cannot be
  // read or parsed; what could be parsed is still inflated.
  bool LoadFile(TBWidget* target, const char* filename);
  bool LoadData(TBWidget* target, const char* data);
  void LoadNodeTree(TBWidget* target, TBNode* node);
  // The read error of the last LoadFile/LoadData ("Line N: ..."), empty after success.
  const std::string& GetLastError() const { return last_error_; }

 private:
  bool CreateWidget(TBWidget* target, TBNode* node);
  bool ReportRead(const TBNode& node, bool ok);

  std::string last_error_;
};

// Null until tb_core_init.
extern TBWidgetsReader* g_widgets_reader;

// Registers the factories of the toolkit's standard widget classes (called by
// tb_core_init; calling it again changes nothing).
void TBRegisterStandardWidgetFactories();

}  // namespace tb

// Defines classname##WidgetFactory, registered under the class name, whose
// Create makes the widget, sets its content root's z-inflate and calls
// ReadCustomProps, and the function classname##_RegisterWidgetFactory() that
// registers one instance (on its first call; never destroyed). The macro is
// followed by the body of ReadCustomProps:
//   TB_WIDGET_FACTORY(MyWidget, tb::TBValue::TYPE_NULL, tb::WIDGET_Z_TOP) {}
// and start-up calls MyWidget_RegisterWidgetFactory() (declared elsewhere
// with TB_DECLARE_WIDGET_FACTORY(MyWidget), in the same namespace).
#define TB_DECLARE_WIDGET_FACTORY(classname) void classname##_RegisterWidgetFactory()

#define TB_WIDGET_FACTORY(classname, sync_type, add_child_z)                                                \
  class classname##WidgetFactory : public tb::TBWidgetFactory {                                             \
   public:                                                                                                  \
    classname##WidgetFactory() : tb::TBWidgetFactory(#classname, sync_type) {}                              \
    tb::TBWidget* Create(tb::INFLATE_INFO* info) override {                                                 \
      classname* widget = new classname;                                                                    \
      widget->GetContentRoot()->SetZInflate(add_child_z);                                                   \
      ReadCustomProps(widget, info);                                                                        \
      return widget;                                                                                        \
    }                                                                                                       \
    void ReadCustomProps(classname* widget, tb::INFLATE_INFO* info);                                        \
  };                                                                                                        \
  TB_DECLARE_WIDGET_FACTORY(classname);                                                                     \
  TB_DECLARE_WIDGET_FACTORY(classname) {                                                                    \
    [[maybe_unused]] static const classname##WidgetFactory* const factory = new classname##WidgetFactory(); \
  }                                                                                                         \
  void classname##WidgetFactory::ReadCustomProps([[maybe_unused]] classname* widget,                        \
                                                 [[maybe_unused]] tb::INFLATE_INFO* info)
