#pragma once
// Propagation of a density operator through a compiled timeline: per period a
// constant Hamiltonian (rad/s) and one matrix exponential, cached at each period
// start so that any later state query costs at most one more exponential.
#include <Eigen/Dense>
#include <complex>
#include <cstdint>
#include <map>
#include <unsupported/Eigen/MatrixFunctions>

#include "sim/Timeline.h"

// exp(-i t H)
template <typename Matrix>
Matrix makeU(const Matrix& H, double t) {
  const Matrix exponent = std::complex<double>(0, -t) * H;
  return exponent.exp();
}

// U rho U^dagger with U = exp(-i t H)
template <typename Matrix>
Matrix arrow(const Matrix& rho, const Matrix& H, double t) {
  const Matrix U = makeU(H, t);
  return (U * rho) * U.adjoint();
}

// One cached period: the state at its start (before the filters acting there),
// its Hamiltonian, and the propagator of the frame from the frame start.
struct RhoHam {
  uint64_t dur = 0;
  Eigen::MatrixXcd rho;
  Eigen::MatrixXcd H;
  Eigen::MatrixXcd U;
};

using TimeCache = std::map<uint64_t, RhoHam>;

// Whether a non-zero value on this channel replaces the free evolution when
// pulses are ideal: RF components, user channels and the RF-only marker. A
// receiver, a gradient or a coherence filter leaves the spins precessing.
bool switchesFreeEvolutionOff(Channel ch);

struct PropagationInputs {
  const Timeline& timeline;
  const Eigen::MatrixXcd& rho0;
  const Eigen::MatrixXcd& Hfree;
  // Control matrix (for filter channels: the coherence mask) of each channel that
  // has one; an active channel without an entry adds nothing.
  const std::map<Channel, const Eigen::MatrixXcd*>& controls;
  bool idealPulses;
};

// Fills `cache` (emptied first) with one entry per period of every frame. A filter
// channel that is active with a non-zero value needs a mask in `controls`;
// otherwise std::out_of_range is raised with the entries built so far kept.
void buildTimeCache(const PropagationInputs& in, TimeCache& cache);
