// The one-line text form of a toolkit widget event ("e:CLICK,id:ok,tx:12,ty:7"):
// printing, splitting into fields and applying the fields an injection reads.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "tb/tb_color.h"
#include "tb/tb_id.h"
#include "tb/tb_widget_event.h"

// The text the identifier was made from, else its signed decimal number.
std::string idstr(const tb::TBID& id);

std::string PrintEvent(const tb::TBWidgetEvent& ev);

namespace tb {
// "#r,g,b,a" in decimal.
std::ostream& operator<<(std::ostream& out, const TBColor& color);
}  // namespace tb

struct EventField {
  std::string key;  // with its colon, e.g. "tx:"; ":" for a numeric widget id
  std::string value;
  bool operator==(const EventField&) const = default;
};

// A leading comma is added when missing; a field runs from a comma through the
// next colon (the key) to the next comma (the value). Text without a colon
// after its last comma ends the list.
std::vector<EventField> SplitEventFields(const std::string& text);

// The identifier a widget field names: the unsigned number of ":" kept to 32
// bits, the hash of the text of "id:", else 0. Throws std::invalid_argument or
// std::out_of_range for a ":" value that is no number.
tb::TBID WidgetIdOfField(const EventField& field);

// Sets the event member a field names ("e:", "r:", "ri:", "c:", "tx:", "ty:",
// "dx:", "dy:", "k:", "sk:"); false for any other key. A value that is no
// number where one is needed, or a number that does not fit an int (1e12,
// inf, nan), throws std::invalid_argument or std::out_of_range and leaves the
// event unchanged.
bool ApplyEventField(tb::TBWidgetEvent& ev, const EventField& field);

// A decimal number truncated toward zero; text after it is ignored.
int ParseTruncatedInt(const std::string& text);
