// The toolkit's standard widget classes, registered explicitly (see
// TB_WIDGET_FACTORY). One declaration and one call per class.
#include "tb_widgets_reader.h"

namespace tb {

TB_DECLARE_WIDGET_FACTORY(TBWidget);
TB_DECLARE_WIDGET_FACTORY(TBLayout);
TB_DECLARE_WIDGET_FACTORY(TBTextField);
TB_DECLARE_WIDGET_FACTORY(TBButton);
TB_DECLARE_WIDGET_FACTORY(TBClickLabel);
TB_DECLARE_WIDGET_FACTORY(TBCheckBox);
TB_DECLARE_WIDGET_FACTORY(TBSeparator);
TB_DECLARE_WIDGET_FACTORY(TBSlider);
TB_DECLARE_WIDGET_FACTORY(TBScrollContainer);
TB_DECLARE_WIDGET_FACTORY(TBSection);
TB_DECLARE_WIDGET_FACTORY(TBImageWidget);
TB_DECLARE_WIDGET_FACTORY(TBSkinImage);
TB_DECLARE_WIDGET_FACTORY(TBSelectDropdown);
TB_DECLARE_WIDGET_FACTORY(TBEditField);

void TBRegisterStandardWidgetFactories() {
  TBWidget_RegisterWidgetFactory();
  TBLayout_RegisterWidgetFactory();
  TBTextField_RegisterWidgetFactory();
  TBButton_RegisterWidgetFactory();
  TBClickLabel_RegisterWidgetFactory();
  TBCheckBox_RegisterWidgetFactory();
  TBSeparator_RegisterWidgetFactory();
  TBSlider_RegisterWidgetFactory();
  TBScrollContainer_RegisterWidgetFactory();
  TBSection_RegisterWidgetFactory();
  TBImageWidget_RegisterWidgetFactory();
  TBSkinImage_RegisterWidgetFactory();
  TBSelectDropdown_RegisterWidgetFactory();
  TBEditField_RegisterWidgetFactory();
}

}  // namespace tb
