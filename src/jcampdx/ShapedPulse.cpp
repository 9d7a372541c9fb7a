// ShapedPulse content: clearing, validation, point formats and the JSON record.
#include "jcampdx/ShapedPulse.h"

#include <algorithm>
#include <cmath>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"

ShapedPulse::ShapedPulse() : ObjectLibraryThing(std::string("ShapedPulse")) { clear(); }

ShapedPulse::ShapedPulse(ShapedPulse&& other) noexcept : ShapedPulse() { *this = std::move(other); }

ShapedPulse::~ShapedPulse() = default;

ShapedPulse& ShapedPulse::operator=(ShapedPulse&& other) noexcept {
  ObjectLibraryThing::operator=(std::move(other));
  _format = other._format;
  _timebw = other._timebw;
  _rotdeg = other._rotdeg;
  _integral = other._integral;
  _datatype = std::move(other._datatype);
  _exmode = std::move(other._exmode);
  _data = std::move(other._data);
  _read_error = std::move(other._read_error);
  _read_warnings = std::move(other._read_warnings);
  return *this;
}

void ShapedPulse::clear() {
  _format = SHAPE_COMPLEX;
  _datatype.clear();
  _exmode.clear();
  _timebw = kClearedTimeBw;
  _rotdeg = kClearedRotDeg;
  _integral = kClearedIntegral;
  _data.resize(0);
}

namespace {

// Mean of the amplitudes' magnitudes. The plain sum, whose results the stored
// libraries hold, unless it overflows: then the magnitudes are summed scaled down
// by a power of two, which is exact, so any finite amplitudes give a finite mean.
double meanMagnitude(const ShapedPulse::Points& data) {
  const double count = static_cast<double>(data.size());
  double sum = 0.0;
  for (Eigen::Index i = 0; i < data.size(); ++i) sum += std::abs(data[i].real());
  if (std::isfinite(sum)) return sum / count;
  const int shift = std::ilogb(count) + 1;  // 2^shift > count: the scaled sum stays below half the range
  double scaled = 0.0;
  double largest = 0.0;
  for (Eigen::Index i = 0; i < data.size(); ++i) {
    const double magnitude = std::abs(data[i].real());
    scaled += std::ldexp(magnitude, -shift);
    largest = std::max(largest, magnitude);
  }
  // Rounding may not carry the mean past the largest magnitude, nor past the range.
  return std::min(std::ldexp(scaled / count, shift), largest);
}

}  // namespace

bool ShapedPulse::validate() {
  if (_data.size() == 0) return false;
  const double bound = meanMagnitude(_data) + 0.01;
  if (_integral > bound) QVLOG(WARN, "Odd Integral=", _integral, " Est Bound= ", bound, "\n");
  if (_integral == 0.0) {
    QVLOG(WARN, "Invalid JCAMP pulse, missing valid $SHAPE_INTEGFAC, using estimate.\n");
    _integral = bound;
  }
  double peak = _data[0].real();
  for (Eigen::Index i = 1; i < _data.size(); ++i) peak = std::max(peak, _data[i].real());
  if (std::abs(1.0 - peak) > 0.05)
    QVLOG(WARN, "Pulse ", bounded_text::QuotedName(fullname()), " is probably incorrectly scaled, only uses ",
          100 * peak, " % of range\n");
  if (peak > 1.0) {
    QVLOG(WARN, "Invalid JCAMP pulse, amplitude values > 100%, scaling down.\n");
    const double scale = 1.0 / peak;
    _integral *= scale;
    for (Eigen::Index i = 0; i < _data.size(); ++i) _data[i].real(_data[i].real() * scale);
  }
  if (_timebw == 0.0) {
    QVLOG(WARN, "Time-Bandwidth not set, defaulting to 1.0\n");
    _timebw = 1.0;
  }
  return true;
}

bool ShapedPulse::setDataFormat(shape_format target) {
  if (target == _format) return true;
  constexpr double deg_to_rad = 0.017453292519943295;
  constexpr double rad_to_deg = 57.29577951308232;
  if (_format == SHAPE_AMP_PHASE_DEG)
    for (Eigen::Index i = 0; i < _data.size(); ++i) _data[i].imag(_data[i].imag() * deg_to_rad);
  if (_format == SHAPE_COMPLEX)
    for (Eigen::Index i = 0; i < _data.size(); ++i) _data[i] = {std::abs(_data[i]), std::arg(_data[i])};
  if (target == SHAPE_AMP_PHASE_DEG)
    for (Eigen::Index i = 0; i < _data.size(); ++i) _data[i].imag(_data[i].imag() * rad_to_deg);
  if (target == SHAPE_COMPLEX)
    for (Eigen::Index i = 0; i < _data.size(); ++i) {
      const double amplitude = _data[i].real();
      const double phase = _data[i].imag();
      _data[i] = {amplitude * std::cos(phase), -amplitude * std::sin(phase)};
    }
  _format = target;
  return true;
}

void ShapedPulse::to_json(json& target) const {
  QVLOG(INFO, "GetPulse to json: ", bounded_text::ShownName(fullname()), "\n");
  _to_json(target);
  // The payload is written whole, so writing into an existing record replaces
  // its points instead of appending to them and keeps the record's other keys.
  json payload = json::object();
  payload["format"] = static_cast<int32_t>(_format);
  payload["data type"] = _datatype;
  payload["exmode"] = _exmode;
  payload["timebw"] = _timebw;
  payload["rotdeg"] = _rotdeg;
  payload["integral"] = _integral;
  if (_data.size() > 0) {
    json amp = json::array();
    json phs = json::array();
    for (Eigen::Index i = 0; i < _data.size(); ++i) {
      amp.push_back(_data[i].real());
      phs.push_back(_data[i].imag());
    }
    payload["amp"] = std::move(amp);
    payload["phs"] = std::move(phs);
  }
  target["pulse"] = std::move(payload);
}

void ShapedPulse::from_json(const json& record) {
  QVLOG(INFO, "GetPulse from json: ", bounded_text::ShownName(fullname()), "\n");
  _from_json(record);
  const json& payload = record.at("pulse");
  _format = static_cast<shape_format>(payload.at("format").get<int32_t>());
  _datatype = payload.at("data type").get<std::string>();
  _exmode = payload.at("exmode").get<std::string>();
  _timebw = payload.at("timebw").get<double>();
  _rotdeg = payload.at("rotdeg").get<double>();
  _integral = payload.at("integral").get<double>();
  if (_integral == 0.0) _integral = 1.0;
  const std::vector<double> amp = payload.at("amp").get<std::vector<double>>();
  const json* phs = payload.contains("phs") ? &payload.at("phs") : nullptr;
  Points points(static_cast<Eigen::Index>(amp.size()));
  for (size_t i = 0; i < amp.size(); ++i)
    points[static_cast<Eigen::Index>(i)] = {amp[i], phs ? phs->at(i).get<double>() : 0.0};
  _data = std::move(points);
}

void to_json(json& j, const ShapedPulse& pulse) { pulse.to_json(j); }

void from_json(const json& j, ShapedPulse& pulse) { pulse.from_json(j); }
