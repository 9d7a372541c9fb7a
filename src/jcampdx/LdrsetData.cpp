// Data-point and block half of Ldrset: Y or XY data, derived limits, factors,
// neighbour and child blocks.
#include <stdexcept>

#include "foundation/debugx.h"
#include "jcampdx/Ldrset.h"

namespace jcampdx {

uint32_t Ldrset::npoints() const { return static_cast<uint32_t>(_ydata.empty() ? _xydata.size() : _ydata.size()); }

int32_t Ldrset::dataDim() const {
  if (!_ydata.empty()) return 1;
  if (!_xydata.empty()) return 2;
  return 0;
}

void Ldrset::traceMixedPoints(const char* message) {
  if (ldrsetTraceOn(WARN)) QVLOG(WARN, message);
}

bool Ldrset::setYdata(double firstx, double lastx, const std::vector<double>& values) {
  _xydata.clear();
  _ydata = values;
  setDouble("FIRSTX", firstx, 0, false);
  setDouble("LASTX", lastx, 0, false);
  return true;
}

bool Ldrset::setXYdata(uint32_t n, const double* x, const double* y) {
  _ydata.clear();
  _xydata.clear();
  _xydata.reserve(n);
  for (uint32_t i = 0; i < n; ++i) _xydata.emplace_back(x[i], y[i]);
  return true;
}

bool Ldrset::setXYdata(const std::vector<std::complex<double>>& points) {
  _ydata.clear();
  if (&points != &_xydata) _xydata = points;
  return true;
}

namespace {
// Value 0 of a record, or `fallback` when there is none; asked for every data
// table, so a missing record costs no exception.
double firstValueOr(const Ldrset& set, const char* label, double fallback) {
  const Ldr* record = set.find(label);
  return record && record->size() > 0 ? record->num(0) : fallback;
}
}  // namespace

double Ldrset::getFirstX() const {
  if (!_ydata.empty()) return firstValueOr(*this, "FIRSTX", 0.0);
  if (!_xydata.empty()) return _xydata.front().real();
  return 0.0;
}

double Ldrset::getLastX() const {
  if (!_ydata.empty()) return firstValueOr(*this, "LASTX", 1.0);
  if (!_xydata.empty()) return _xydata.back().real();
  return 1.0;
}

double Ldrset::getMinX() const {
  if (!_ydata.empty()) {
    try {
      return getLdr("MINX").num(0);
    } catch (...) {
      return getLdr("FIRSTX").num(0);
    }
  }
  if (_xydata.empty()) return 0.0;
  double best = _xydata.front().real();
  for (const auto& p : _xydata)
    if (p.real() < best) best = p.real();
  return best;
}

double Ldrset::getMaxX() const {
  if (!_ydata.empty()) {
    try {
      return getLdr("MAXX").num(0);
    } catch (...) {
      return getLdr("LASTX").num(0);
    }
  }
  if (_xydata.empty()) return 1.0;
  double best = _xydata.front().real();
  for (const auto& p : _xydata)
    if (best < p.real()) best = p.real();
  return best;
}

double Ldrset::getMinY() const {
  if (!_ydata.empty()) {
    double best = _ydata.front();
    for (double y : _ydata)
      if (y < best) best = y;
    return best;
  }
  if (_xydata.empty()) return 0.0;
  double best = _xydata.front().imag();
  for (const auto& p : _xydata)
    if (p.imag() < best) best = p.imag();
  return best;
}

double Ldrset::getMaxY() const {
  if (!_ydata.empty()) {
    double best = _ydata.front();
    for (double y : _ydata)
      if (best < y) best = y;
    return best;
  }
  if (_xydata.empty()) return 0.0;
  double best = _xydata.front().imag();
  for (const auto& p : _xydata)
    if (best < p.imag()) best = p.imag();
  return best;
}

double Ldrset::getDeltaX() const {
  const uint32_t n = npoints();
  if (n < 2) return 0.0;
  return (getLastX() - getFirstX()) / static_cast<double>(n - 1);
}

double Ldrset::getXFactor() const { return firstValueOr(*this, "XFACTOR", 1.0); }

double Ldrset::getYFactor() const { return firstValueOr(*this, "YFACTOR", 1.0); }

bool Ldrset::setLimits() {
  setDouble("NPOINTS", static_cast<double>(npoints()), 0, true);
  setDouble("DELTAX", getDeltaX(), 0, true);
  setDouble("FIRSTX", getFirstX(), 0, true);
  setDouble("LASTX", getLastX(), 0, true);
  setDouble("MINX", getMinX(), 0, true);
  setDouble("MAXX", getMaxX(), 0, true);
  setDouble("MINY", getMinY(), 0, true);
  setDouble("MAXY", getMaxY(), 0, true);
  return true;
}

void Ldrset::addBlock(std::shared_ptr<Ldrset> block) {
  if (ldrsetTraceOn(INFO)) QVLOG(INFO, "adding Block\n");
  block->validate();
  _blocks.push_back(std::move(block));
}

void Ldrset::addChildBlock(std::shared_ptr<Ldrset> block) {
  if (ldrsetTraceOn(INFO)) QVLOG(INFO, "addind ChildBlock\n");
  block->validate();
  if (_child)
    _child->addBlock(std::move(block));
  else
    _child = std::move(block);
}

std::shared_ptr<Ldrset> Ldrset::getBlock(int32_t index) const {
  if (index < 0 || static_cast<uint64_t>(index) >= _blocks.size())
    throw std::out_of_range("Ldrset::getBlock index " + std::to_string(index) + " of " +
                            std::to_string(_blocks.size()));
  return _blocks[static_cast<size_t>(index)];
}

uint64_t Ldrset::getChildBlockCount() const { return _child ? 1 + _child->getBlockCount() : 0; }

std::shared_ptr<Ldrset> Ldrset::getChildBlock(int32_t index) const {
  if (index == 0) return _child;
  if (index < 0 || !_child)
    throw std::out_of_range("Ldrset::getChildBlock index " + std::to_string(index) + " out of range");
  return _child->getBlock(index - 1);
}

}  // namespace jcampdx
