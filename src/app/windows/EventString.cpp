#include "app/windows/EventString.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "app/shell/EventNames.h"
#include "tb/tb_widget.h"

namespace {

bool StartsWithDigit(const std::string& text) {
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]));
}

// Unsigned decimal kept to 32 bits, so "-5" gives the bits of the signed -5.
uint32_t ParseUnsigned32(const std::string& text) { return static_cast<uint32_t>(std::stoull(text)); }

bool PrintsPosition(tb::EVENT_TYPE type) {
  switch (type) {
    case tb::EVENT_TYPE_CLICK:
    case tb::EVENT_TYPE_LONG_CLICK:
    case tb::EVENT_TYPE_POINTER_DOWN:
    case tb::EVENT_TYPE_POINTER_MOVE:
    case tb::EVENT_TYPE_FINGER_DOWN:
    case tb::EVENT_TYPE_FINGER_UP:
    case tb::EVENT_TYPE_FINGER_MOVE:
    case tb::EVENT_TYPE_CONTEXT_MENU:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string idstr(const tb::TBID& id) { return tb::TBIDToString(uint32_t(id)); }

std::string PrintEvent(const tb::TBWidgetEvent& ev) {
  std::ostringstream out;
  out << "e:" << Ev.Name(ev.type);
  if (ev.target) out << ",id:" << idstr(ev.target->GetID());
  if (uint32_t(ev.ref_id) != 0) out << ",ri:" << idstr(ev.ref_id);
  if (ev.count > 1) out << ",c:" << ev.count;
  if (PrintsPosition(ev.type))
    out << ",tx:" << ev.target_x << ",ty:" << ev.target_y;
  else if (ev.type == tb::EVENT_TYPE_MULTI_GESTURE)
    out << ",mg:" << ev.target_x;
  else if (ev.IsKeyEvent())
    out << ",k:" << ev.key << ",sk:" << int(ev.special_key);
  return out.str();
}

namespace tb {
std::ostream& operator<<(std::ostream& out, const TBColor& color) {
  return out << '#' << int(color.r) << ',' << int(color.g) << ',' << int(color.b) << ',' << int(color.a);
}
}  // namespace tb

std::vector<EventField> SplitEventFields(const std::string& input) {
  const std::string text = (!input.empty() && input[0] == ',') ? input : "," + input;
  std::vector<EventField> fields;
  size_t pos = 0;
  while (true) {
    const size_t comma = text.find(',', pos);
    if (comma == std::string::npos) break;
    const size_t colon = text.find(':', comma + 1);
    if (colon == std::string::npos) break;
    size_t next = text.find(',', colon + 1);
    if (next == std::string::npos) next = text.size();
    fields.push_back({text.substr(comma + 1, colon - comma), text.substr(colon + 1, next - colon - 1)});
    pos = next;
  }
  return fields;
}

int ParseTruncatedInt(const std::string& text) {
  const double value = std::stod(text);
  if (!std::isfinite(value)) throw std::out_of_range("not a finite number: " + text);
  const double truncated = std::trunc(value);
  if (truncated < double(std::numeric_limits<int>::min()) || truncated > double(std::numeric_limits<int>::max()))
    throw std::out_of_range("number does not fit: " + text);
  return int(truncated);
}

tb::TBID WidgetIdOfField(const EventField& field) {
  if (field.key == ":") return tb::TBID(ParseUnsigned32(field.value));
  if (field.key == "id:") return tb::TBID(field.value.c_str());
  return tb::TBID();
}

bool ApplyEventField(tb::TBWidgetEvent& ev, const EventField& field) {
  const std::string& key = field.key;
  const std::string& value = field.value;
  if (key == "e:")
    ev.type = static_cast<tb::EVENT_TYPE>(Ev.Type(value));
  else if (key == "r:")
    ev.ref_id = StartsWithDigit(value) ? tb::TBID(ParseUnsigned32(value)) : tb::TBID(value.c_str());
  else if (key == "ri:")
    ev.ref_id = tb::TBID(value.c_str());
  else if (key == "c:")
    ev.count = ParseTruncatedInt(value);
  else if (key == "tx:")
    ev.target_x = ParseTruncatedInt(value);
  else if (key == "ty:")
    ev.target_y = ParseTruncatedInt(value);
  else if (key == "dx:")
    ev.delta_x = ParseTruncatedInt(value);
  else if (key == "dy:")
    ev.delta_y = ParseTruncatedInt(value);
  else if (key == "k:")
    ev.key = StartsWithDigit(value) ? ParseTruncatedInt(value)
             : value.empty()        ? 0
                                    : int(static_cast<signed char>(value[0]));
  else if (key == "sk:")
    ev.special_key = static_cast<tb::SPECIAL_KEY>(std::stoi(value));
  else
    return false;
  return true;
}
