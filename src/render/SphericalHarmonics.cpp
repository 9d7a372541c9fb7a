#include "render/SphericalHarmonics.h"
#include "render/Angles.h"

#include <cmath>
#include <stdexcept>

const std::array<std::string, kSphHarmonics> sphTermNames = {"S00", "S11m", "S10",  "S11p", "S22m", "S21m",
                                                             "S20", "S21p", "S22p", "S33m", "S32m", "S31m",
                                                             "S30", "S31p", "S32p", "S33p"};

namespace {

using angles::kPi;

float factor(double quotient, double weight) { return static_cast<float>(std::sqrt(quotient) * weight); }

}  // namespace

SphFactors sphFactors(float scale) {
  // K00 comes from a single-precision root of pi, one unit in the last place below
  // the correctly rounded value; meshes and textures rely on this exact number.
  const float root_pi = static_cast<float>(std::sqrt(kPi));
  SphFactors k{};
  k.K00 = static_cast<float>(0.5 / static_cast<double>(root_pi));
  k.K1 = factor(3.0 / (4.0 * kPi), 1.0);
  k.K20 = factor(5.0 / kPi, 0.25);
  k.K2 = factor(15.0 / kPi, 0.5);
  k.K30 = factor(7.0 / kPi, 0.25);
  k.K31 = factor(21.0 / (2.0 * kPi), 0.25);
  k.K32 = factor(105.0 / kPi, 0.25);
  k.K33 = factor(35.0 / (2.0 * kPi), 0.25);
  if (scale != 1.0f) {
    for (float* f : {&k.K00, &k.K1, &k.K20, &k.K2, &k.K30, &k.K31, &k.K32, &k.K33}) *f = *f * scale;
  }
  return k;
}

void evalSphHarmonics(float x, float y, float z, SphFactors const& k, float (&v)[kSphHarmonics], double offset) {
  const float x2 = x * x;
  const float y2 = y * y;
  const float z2 = z * z;
  const double dx = x, dy = y, dz = z, dx2 = x2, dy2 = y2, dz2 = z2;
  auto single = [offset](float value) { return static_cast<float>(static_cast<double>(value) + offset); };
  auto twice = [offset](double value) { return static_cast<float>(value + offset); };

  v[0] = single(k.K00);
  v[1] = single(k.K1 * y);
  v[2] = single(k.K1 * z);
  v[3] = single(k.K1 * x);
  v[4] = single(k.K2 * x * y);
  v[5] = single(k.K2 * y * z);
  const float minus_x2_y2 = -x2 - y2;
  v[6] = twice((static_cast<double>(minus_x2_y2) + 2.0 * dz2) * k.K20);
  v[7] = single(k.K2 * z * x);
  const float x2_minus_y2 = x2 - y2;
  v[8] = twice(static_cast<double>(k.K2) * 0.5 * x2_minus_y2);
  v[9] = twice(static_cast<double>(k.K33) * (3.0 * dx2 - dy2) * dy);
  v[10] = twice(2.0 * static_cast<double>(k.K32) * dx * dy * dz);
  const double bracket31 = (4.0 * dz2 - dx2) - dy2;
  const float k31y = k.K31 * y;
  v[11] = twice(static_cast<double>(k31y) * bracket31);
  const float k30z = k.K30 * z;
  v[12] = twice(static_cast<double>(k30z) * ((2.0 * dz2 - 3.0 * dx2) - 3.0 * dy2));
  const float k31x = k.K31 * x;
  v[13] = twice(static_cast<double>(k31x) * bracket31);
  v[14] = single(k.K32 * x2_minus_y2 * z);
  v[15] = twice(static_cast<double>(k.K33) * (dx2 - 3.0 * dy2) * dx);
}

std::vector<int> selectSphTerms(std::list<int> const& ranks, std::string const& who) {
  std::vector<int> terms;
  for (const int l : ranks) {
    if (l > 3) throw std::invalid_argument(who + ": rank " + std::to_string(l) + " above 3");
    for (int m = -l; m <= l; ++m) terms.push_back(LMtoIndex(l, m));
  }
  // Repeated ranks could overflow the sixteen coefficient places.
  if (terms.size() > static_cast<size_t>(kSphHarmonics))
    throw std::invalid_argument(who + ": more than 16 harmonic terms");
  return terms;
}

TermSlots::TermSlots(std::vector<int> const& terms) {
  _slot.fill(-1);
  for (size_t p = 0; p < terms.size(); ++p) _slot[static_cast<size_t>(terms[p])] = static_cast<int>(p);
}
