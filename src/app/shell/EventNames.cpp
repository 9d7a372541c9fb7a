#include "app/shell/EventNames.h"

const EventNames Ev;

EventNames::EventNames()
    : names_{{tb::EVENT_TYPE_CLICK, "CLICK"},
             {tb::EVENT_TYPE_LONG_CLICK, "LCLICK"},
             {tb::EVENT_TYPE_POINTER_DOWN, "PDOWN"},
             {tb::EVENT_TYPE_POINTER_UP, "PUP"},
             {tb::EVENT_TYPE_POINTER_MOVE, "PMOVE"},
             {tb::EVENT_TYPE_WHEEL, "WHEEL"},
             {tb::EVENT_TYPE_MULTI_GESTURE, "MGESTURE"},
             {tb::EVENT_TYPE_FINGER_DOWN, "FDOWN"},
             {tb::EVENT_TYPE_FINGER_UP, "FUP"},
             {tb::EVENT_TYPE_FINGER_MOVE, "FMOVE"},
             {tb::EVENT_TYPE_CHANGED, "CHANGED"},
             {tb::EVENT_TYPE_KEY_DOWN, "KDOWN"},
             {tb::EVENT_TYPE_KEY_UP, "KUP"},
             {tb::EVENT_TYPE_SHORTCUT, "SHORTCUT"},
             {tb::EVENT_TYPE_CONTEXT_MENU, "CMENU"}} {}

const std::string& EventNames::Name(tb::EVENT_TYPE type) const {
  static const std::string unknown = "Unknown";
  const auto found = names_.find(type);
  return found == names_.end() ? unknown : found->second;
}

int EventNames::Type(const std::string& name) const {
  for (const auto& [type, text] : names_)
    if (text == name) return type;
  return -1;
}
