#include "sequence/SETElem.h"

#include <cmath>

using json = nlohmann::json;

double SETElem::wrapAngle(double x) { return std::fmod(x, 360.0); }

int SETDelay::maxChOfUnit(SETDelayUnit unit) {
  switch (unit) {
    case SETDELAY_J12:
      return 1;
    case SETDELAY_J13:
    case SETDELAY_J23:
      return 2;
    default:
      return 0;
  }
}

json SETDelay::to_json() const { return json{{"delay", {{"duration", _duration}, {"unit", static_cast<int>(_unit)}}}}; }

SETPulseSel::SETPulseSel(double angle1, double phase1, double angle2, double phase2, double angle3, double phase3)
    : _angle{angle1, angle2, angle3}, _phase{wrapAngle(phase1), wrapAngle(phase2), wrapAngle(phase3)} {}

int SETPulseSel::maxCh() const {
  int highest = 0;
  for (int i = 0; i < 3; ++i)
    if (!(_angle[i] == 0)) highest = i;  // a NaN angle counts as a pulse
  return highest;
}

json SETPulseSel::to_json() const {
  json slot = json::object();
  for (int i = 0; i < 3; ++i) {
    if (_angle[i] == 0) continue;
    const std::string key = (_zaxis[i] ? "fz" : "f") + std::to_string(i + 1);
    json pulse = {{"angle", _angle[i]}};
    if (!_zaxis[i]) pulse["phase"] = _phase[i];
    if (!_shape[i].empty()) pulse["shape"] = _shape[i];
    slot[key] = std::move(pulse);
  }
  return slot;
}

json SETQFilter::to_json() const {
  return json{{"qfilter", {{"order", json(std::vector<int>(_orders.begin(), _orders.end()))}}}};
}

json SETOther::to_json() const { return json{{_name, {{"duration", _duration}, {"unit", static_cast<int>(_unit)}}}}; }
