#pragma once
// The sixteen real spherical harmonics of ranks 0 to 3 that droplets are made of:
// their index, their term names, their constant factors and their evaluation at a
// unit vector, with the single/double precision steps every renderer shares so
// that meshes and textures agree to the last bit.
#include <array>
#include <list>
#include <string>
#include <vector>

inline constexpr int kSphHarmonics = 16;

// "S00", "S11m", ... "S33p", in harmonic-index order.
extern const std::array<std::string, kSphHarmonics> sphTermNames;

// LMtoIndex(l, m) = l·l + l + m, shared with the operator basis; no range check.
#include "math/RuruIndex.h"

// The constant factors, each rounded to single precision.
struct SphFactors {
  float K00, K1, K20, K2, K30, K31, K32, K33;
};

// The factors from their closed forms; scale multiplies each (in single precision),
// as the packed textures need.
SphFactors sphFactors(float scale = 1.0f);

// All sixteen values at the unit vector (x, y, z), each plus offset (added in double
// precision before the final rounding; the packed textures use 0.5).
void evalSphHarmonics(float x, float y, float z, SphFactors const& k, float (&values)[kSphHarmonics],
                      double offset = 0.0);

// The harmonic indices a rank list selects, in term-position order (ranks in list
// order, m from -l to l). A negative rank selects nothing. A rank above 3, or a list
// selecting more than sixteen terms, throws std::invalid_argument naming who.
std::vector<int> selectSphTerms(std::list<int> const& ranks, std::string const& who);

// Term position of every harmonic index; -1 for a harmonic the rank list did not select.
class TermSlots {
 public:
  explicit TermSlots(std::vector<int> const& terms);
  int positionOf(int lm) const { return _slot[static_cast<size_t>(lm)]; }
  bool selected(int lm) const { return positionOf(lm) >= 0; }

 private:
  std::array<int, kSphHarmonics> _slot;
};
