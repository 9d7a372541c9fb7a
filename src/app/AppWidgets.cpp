#include "app/AppWidgets.h"

#include "app/views/ColorImageWidget.h"
#include "app/views/ColorSkinImage.h"

void RegisterAppWidgetFactories() {
    ColorImageWidget_RegisterWidgetFactory();
    ColorSkinImage_RegisterWidgetFactory();
}
