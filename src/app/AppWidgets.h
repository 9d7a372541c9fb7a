// Registers the widget factories of the application layer with the toolkit.
#pragma once

void RegisterAppWidgetFactories();
