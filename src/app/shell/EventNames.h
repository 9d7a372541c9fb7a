// Short upper-case names of the toolkit's event types, both ways.
#pragma once
#include <map>
#include <string>

#include "tb/tb_widget_event.h"

class EventNames {
 public:
  EventNames();

  // "Unknown" for a type without a name.
  const std::string& Name(tb::EVENT_TYPE type) const;
  // -1 when no type has exactly this name.
  int Type(const std::string& name) const;

 private:
  std::map<int, std::string> names_;
};

extern const EventNames Ev;
