#pragma once
// Time-slot elements of a table sequence: a delay, the pulses of one slot on up
// to three RF channels, a coherence-order filter, or a period of a user channel.
#include <array>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Object.h"

// What a delay's "duration" counts: seconds, ms, us, or periods of 1/J.
enum SETDelayUnit : int32_t {
  SETDELAY_SEC = 0,
  SETDELAY_MSEC = 1,
  SETDELAY_USEC = 2,
  SETDELAY_J12 = 3,
  SETDELAY_J13 = 4,
  SETDELAY_J23 = 5,
};

class SETElem : public Object {
  QV_OBJECT_TAG(SETElem, Object)

  SETElem() = default;
  SETElem(const SETElem&) = default;
  SETElem& operator=(const SETElem&) = default;
  ~SETElem() override = default;

  virtual int GetType() const = 0;
  virtual std::unique_ptr<SETElem> Copy() const = 0;
  // The slot object of this element (without the slot's "no-drift" marker).
  virtual nlohmann::json to_json() const = 0;
  // Highest zero-based spin index the element needs.
  virtual int maxCh() const { return 0; }

  bool no_drift() const { return _no_drift; }
  void set_no_drift(bool on) { _no_drift = on; }

  // Remainder of x / 360 with the sign of x.
  static double wrapAngle(double x);

 protected:
  bool _no_drift = false;
};

class SETDelay : public SETElem {
  QV_OBJECT_TAG(SETDelay, SETElem)

  SETDelay(double duration, SETDelayUnit unit) : _duration(duration), _unit(unit) {}
  int GetType() const override { return 0; }
  std::unique_ptr<SETElem> Copy() const override { return std::make_unique<SETDelay>(*this); }
  nlohmann::json to_json() const override;
  int maxCh() const override { return maxChOfUnit(_unit); }

  double _duration;
  SETDelayUnit _unit;

 protected:
  static int maxChOfUnit(SETDelayUnit unit);
};

class SETPulseSel : public SETElem {
  QV_OBJECT_TAG(SETPulseSel, SETElem)

  SETPulseSel(double angle1, double phase1, double angle2, double phase2, double angle3, double phase3);
  int GetType() const override { return 1; }
  std::unique_ptr<SETElem> Copy() const override { return std::make_unique<SETPulseSel>(*this); }
  nlohmann::json to_json() const override;
  int maxCh() const override;

  std::array<double, 3> _angle{};
  std::array<double, 3> _phase{};
  std::array<std::string, 3> _shape;
  std::array<bool, 3> _zaxis{};
};

class SETQFilter : public SETElem {
  QV_OBJECT_TAG(SETQFilter, SETElem)

  SETQFilter() = default;
  int GetType() const override { return 2; }
  std::unique_ptr<SETElem> Copy() const override { return std::make_unique<SETQFilter>(*this); }
  nlohmann::json to_json() const override;

  std::set<int> _orders;
};

// A period of a user channel; reuses the delay's duration and unit, but a test
// for a delay does not match it (its tag chain skips SETDelay).
class SETOther : public SETDelay {
 public:
  const char* type_name() const override { return "SETOther"; }
  bool id_matches(void* tag) const override { return tag == Object::type_id<SETOther>() || SETElem::id_matches(tag); }

  SETOther(const std::string& name, const std::string& hamiltonian, double duration, SETDelayUnit unit)
      : SETDelay(duration, unit), _name(name), _hamiltonian(hamiltonian) {}
  int GetType() const override { return 3; }
  std::unique_ptr<SETElem> Copy() const override { return std::make_unique<SETOther>(*this); }
  nlohmann::json to_json() const override;

  std::string _name;
  std::string _hamiltonian;
};
