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
    TBWidget* target;          // the widget the new one is inflated into
    TBNode* node;              // the node of the new widget
    TBValue::TYPE sync_type;   // the value type a "connection" of this class creates
};

// Registers itself by name on construction (usable from static
// initialisation in any order); unregisters on destruction. Factories that
// live in a static library need a translation unit the program links.
class TBWidgetFactory {
public:
    TBWidgetFactory(const char* name, TBValue::TYPE sync_type);
    virtual ~TBWidgetFactory();
    TBWidgetFactory(const TBWidgetFactory&) = delete;
    TBWidgetFactory& operator=(const TBWidgetFactory&) = delete;

    virtual TBWidget* Create(INFLATE_INFO* info) = 0;

    const char* name;
    TBValue::TYPE sync_type;

    // The registered factory of that class name (the first registered wins), or null.
    static TBWidgetFactory* Find(const char* name);
};

class TBWidgetsReader {
public:
    // Relative paths from TBSystem::GetRoot(). False when the file cannot be
    // read or parsed; what could be parsed is still inflated.
    bool LoadFile(TBWidget* target, const char* filename);
    bool LoadData(TBWidget* target, const char* data);
    void LoadNodeTree(TBWidget* target, TBNode* node);

private:
    bool CreateWidget(TBWidget* target, TBNode* node);
};

// Null until tb_core_init.
extern TBWidgetsReader* g_widgets_reader;

}  // namespace tb

// Defines classname##WidgetFactory, registered under the class name, whose
// Create makes the widget, sets its content root's z-inflate and calls
// ReadCustomProps; the macro is followed by the body of ReadCustomProps:
//   TB_WIDGET_FACTORY(MyWidget, tb::TBValue::TYPE_NULL, tb::WIDGET_Z_TOP) {}
#define TB_WIDGET_FACTORY(classname, sync_type, add_child_z)                                         \
    class classname##WidgetFactory : public tb::TBWidgetFactory {                                    \
    public:                                                                                          \
        classname##WidgetFactory() : tb::TBWidgetFactory(#classname, sync_type) {}                   \
        tb::TBWidget* Create(tb::INFLATE_INFO* info) override {                                      \
            classname* widget = new classname;                                                       \
            widget->GetContentRoot()->SetZInflate(add_child_z);                                      \
            ReadCustomProps(widget, info);                                                           \
            return widget;                                                                           \
        }                                                                                            \
        void ReadCustomProps(classname* widget, tb::INFLATE_INFO* info);                             \
    };                                                                                               \
    static classname##WidgetFactory classname##_widget_factory;                                      \
    void classname##WidgetFactory::ReadCustomProps([[maybe_unused]] classname* widget,               \
                                                   [[maybe_unused]] tb::INFLATE_INFO* info)
