#include "platform/AppBackend.h"

const char* AppBackend::AppEventName(APP_EVENT event) {
  switch (event) {
    case EVENT_PAINT_REQUEST:
      return "EVENT_PAINT_REQUEST";
    case EVENT_QUIT_REQUEST:
      return "EVENT_QUIT_REQUEST";
    case EVENT_RESIZE_REQUEST:
      return "EVENT_RESIZE_REQUEST";
    case EVENT_SHOW_WINDOW:
      return "EVENT_SHOW_WINDOW";
    case EVENT_HIDE_WINDOW:
      return "EVENT_HIDE_WINDOW";
    case EVENT_TITLE_CHANGED:
      return "EVENT_TITLE_CHANGED";
  }
  return "UNKNOWN";
}
