#include <cmath>
#include <ostream>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "jcampdx/Ldrset.h"
#include "math/MatrixText.h"
#include "sim/Simulation.h"

namespace {

// Length in seconds of a pulse of the given flip angle at a fixed amplitude.
struct PulseLength {
  double amplitude;
  double operator()(double degrees) const { return degrees / 360 / amplitude; }
};

}  // namespace

void Simulation::exportSystemVars(jcampdx::Ldrset& vars) const {
  double amplitude = g_prefs.GetFloat("Pulse Amplitude (Hz)", 10.0f, false);
  // An amplitude of -0.25 Hz or below would give negative lengths that run time
  // backwards, and one that is no number no length at all; the compile reports
  // this as its error and the timeline stays not valid. (An infinite one gives
  // pulses of no length.)
  if (!(amplitude > -0.25))
    throw std::runtime_error(
        "Pulse Amplitude (Hz) must be above -0.25 Hz (one of -0.25 Hz or below gives pulses of negative length), "
        "not " +
        std::to_string(amplitude));
  if (std::abs(amplitude) < 0.25) {
    QVLOG(ERROR, "Pulse Amplitude set below 0.25 Hz, setting to 0.25 Hz");
    amplitude = 0.25;
  }
  const PulseLength length{amplitude};
  for (unsigned m = 0; m < _nspins; ++m) vars.setDouble("$PL", amplitude, m + 1, true);
  vars.setDouble("$O1", getSpinOffset(0), 0, true);
  vars.setDouble("$P", length(90), 1, true);
  vars.setDouble("$P", length(180), 2, true);
  if (_nspins >= 2) {
    vars.setDouble("$P", length(90), 3, true);
    vars.setDouble("$P", length(180), 4, true);
    vars.setDouble("$O2", getSpinOffset(1), 0, true);
    vars.setDouble("$J12", getJCoupling(0, 1), 0, true);
  }
  if (_nspins == 3) {
    vars.setDouble("$P", length(90), 21, true);
    vars.setDouble("$P", length(180), 22, true);
    vars.setDouble("$O3", getSpinOffset(2), 0, true);
    vars.setDouble("$J13", getJCoupling(0, 2), 0, true);
    vars.setDouble("$J23", getJCoupling(1, 2), 0, true);
  }
}

std::ostream& operator<<(std::ostream& os, const Simulation& sim) {
  os << "SpinsSystem{ size=" << sim._nspins << "\n";
  for (unsigned o = 0; o < sim._nspins; ++o) {
    os << " o=" << sim.getSpinOffset(o);
    for (unsigned i = 0; i < sim._nspins; ++i)
      if (i != o) os << " J" << i + 1 << "=" << sim.getJCoupling(o, i);
    os << "\n";
  }
  os << "}\n";
  for (const auto& [ch, expr] : sim._Hu_expr) os << ch << " ==> " << bounded_text::ShownName(expr) << "\n";
  for (const auto& [tick, entry] : sim._timecache) {
    os << "t=" << tick << "=" << static_cast<double>(tick) / 1e9 << ":\nrho=" << entry.rho() << "\nH=" << entry.H
       << "\n---\n";
  }
  return os << "--------------- cache size: " << sim._timecache.size() << "-------------------\n";
}
