#pragma once
// Propagation of a density operator through a compiled timeline: per period a
// constant Hamiltonian (rad/s) and one matrix exponential, cached at each period
// start so that any later state query costs at most one more exponential.
#include <Eigen/Dense>
#include <cmath>
#include <complex>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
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

// One cached period: its Hamiltonian, the propagator of the frame from the frame
// start to the period start, and the state at the period start (before the
// filters acting there). The state is kept as V*base*V^dagger and formed on first
// read, so building the cache costs one product per period besides the
// exponential; V is U unless a filter acted earlier in the frame.
struct RhoHam {
  uint64_t dur = 0;
  Eigen::MatrixXcd H;
  Eigen::MatrixXcd U;
  std::shared_ptr<const Eigen::MatrixXcd> base;  // initial state, or the state a filter left
  Eigen::MatrixXcd V;                            // propagator from base; empty means U

  const Eigen::MatrixXcd& rho() const {
    if (!rhoKnown && base) {
      const Eigen::MatrixXcd& W = V.size() ? V : U;
      formedRho = (W * *base) * W.adjoint();
      rhoKnown = true;
    }
    return formedRho;
  }
  void forgetRho() { rhoKnown = false; }

 private:
  mutable Eigen::MatrixXcd formedRho;
  mutable bool rhoKnown = false;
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

// How far a propagator P may stray from unitarity, as the Frobenius norm of
// P^dagger P - I. That norm bounds every |sigma^2 - 1| of P's singular values, so
// no state it maps gains or loses more than this share of its norm. Rounding
// leaves below 1e-9 even over the longest sequence the cache holds; a view or a
// printed value shows nothing finer than about 1e-4.
inline constexpr double kPropagatorTolerance = 1e-6;

// Whether a matrix computed as a propagator still is one. The exponential of a
// Hamiltonian too large to follow gives numbers that are not finite, a matrix of
// zeros, or one that slowly lost its unitarity.
inline bool isPropagator(const Eigen::MatrixXcd& P) {
  const Eigen::MatrixXcd gram = P.adjoint() * P;
  return (gram - Eigen::MatrixXcd::Identity(P.rows(), P.cols())).norm() <= kPropagatorTolerance;  // false for NaN
}

// The exponential of an exponent -i t H whose 1-norm is at most this keeps within
// 1e-9 of unitary (measured worst 2e-10): the Pade approximant of a skew-Hermitian
// matrix is unitary, and the at most 18 squarings that follow add only rounding.
inline constexpr double kFollowedExponentNorm = 1e6;

// Whether P = makeU(H, t) is a propagator (isPropagator), the product that tells it
// formed only where the exponent is large enough to have lost anything.
inline bool isPropagatorOf(const Eigen::MatrixXcd& H, double t, const Eigen::MatrixXcd& P) {
  // The 1-norm is at most sqrt(n) times the Frobenius norm, which costs no square root.
  const double bound = t * t * H.squaredNorm() * static_cast<double>(H.rows());
  return bound <= kFollowedExponentNorm * kFollowedExponentNorm || isPropagator(P);  // NaN goes on to the product
}

// The propagator over the period that starts at `tick` (absolute) is not one.
struct LostPropagator : std::runtime_error {
  explicit LostPropagator(uint64_t start_tick);
  uint64_t tick;
};

// Fills `cache` (emptied first) with one entry per period of every frame. A filter
// channel that is active with a non-zero value needs a mask in `controls`;
// otherwise std::out_of_range is raised with the entries built so far kept. A
// frame whose propagator is lost (isPropagator) raises LostPropagator, likewise,
// naming the period that lost it.
void buildTimeCache(const PropagationInputs& in, TimeCache& cache);

// How many entries buildTimeCache makes of the timeline, counted without building.
size_t countTimeCachePeriods(const Timeline& timeline);

// The memory one cache entry of n x n operators takes, once all its matrices are formed.
size_t timeCacheEntryBytes(Eigen::Index n);

// What the propagation cache may take of memory.
inline constexpr size_t kTimeCacheBytes = size_t(2) << 30;
