#include "app/AppWidgets.h"

#include "app/main/MainFrame.h"
#include "app/views/ColorImageWidget.h"
#include "app/views/ColorSkinImage.h"
#include "app/views/ListOpWidget.h"
#include "app/views/SeqWidget.h"
#include "app/views/VectorWidget.h"
#include "app/views/OperatorWidget.h"

void RegisterAppWidgetFactories() {
  ColorImageWidget_RegisterWidgetFactory();
  ColorSkinImage_RegisterWidgetFactory();
  MainFrame_RegisterWidgetFactory();
  SeqWidget_RegisterWidgetFactory();
  ListOpWidget_RegisterWidgetFactory();
  VectorWidget_RegisterWidgetFactory();
  OperatorWidget_RegisterWidgetFactory();
}
