#include <gtest/gtest.h>

#include "testing/tb_test_support.h"
#include "tb_widget.h"
#include "tb_widgets_reader.h"

using namespace tb;

namespace {

// The toolkit's standard classes: a class added to the toolkit adds its name here.
const char* const kStandardClassNames[] = {
    "TBWidget",    "TBLayout",         "TBTextField", "TBEditField",       "TBButton",  "TBClickLabel",  "TBCheckBox",
    "TBSeparator", "TBSelectDropdown", "TBSlider",    "TBScrollContainer", "TBSection", "TBImageWidget", "TBSkinImage",
};

class LateWidget : public TBWidget {
 public:
  TBOBJECT_SUBCLASS(LateWidget, TBWidget);
};

}  // namespace

TB_WIDGET_FACTORY(LateWidget, TBValue::TYPE_INT, WIDGET_Z_TOP) {}

TEST(TBWidgetFactory, CoreInitRegistersEveryStandardClass) {
  tbtest::ToolkitEnvironment env;
  for (const char* name : kStandardClassNames) {
    const TBWidgetFactory* factory = TBWidgetFactory::Find(name);
    ASSERT_NE(factory, nullptr) << name;
    EXPECT_STREQ(factory->name, name);
  }
}

TEST(TBWidgetFactory, RegistersOnlyWhenAskedAndOnlyOnce) {
  // Defining a factory registers nothing: start-up must call its function.
  EXPECT_EQ(TBWidgetFactory::Find("LateWidget"), nullptr);
  LateWidget_RegisterWidgetFactory();
  TBWidgetFactory* factory = TBWidgetFactory::Find("LateWidget");
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->sync_type, TBValue::TYPE_INT);
  LateWidget_RegisterWidgetFactory();
  EXPECT_EQ(TBWidgetFactory::Find("LateWidget"), factory);

  TBRegisterStandardWidgetFactories();
  const TBWidgetFactory* standard = TBWidgetFactory::Find("TBWidget");
  TBRegisterStandardWidgetFactories();
  EXPECT_EQ(TBWidgetFactory::Find("TBWidget"), standard);

  INFLATE_INFO info(nullptr, nullptr, nullptr, factory->sync_type);
  TBWidget* made = factory->Create(&info);
  EXPECT_NE(made->SafeCastTo<LateWidget>(), nullptr);
  delete made;
}
