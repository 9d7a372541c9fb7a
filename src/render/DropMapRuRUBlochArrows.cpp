#include "render/DropMapRuRUBlochArrows.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include "render/AArrow.h"
#include "render/DropMapRuRU.h"
#include "render/Field.h"

namespace {

constexpr float kShaftShare = 0.75f, kHeadRadius = 0.11f, kShaftRadius = 0.04f;

// The placement AArrow::createModel makes (translate, turn +z onto v, scale by |v|),
// built from v directly instead of from its angles: the arrows follow every
// coefficient of playback. Hidden arrows and zero vectors take createModel itself,
// which owns the arrow's visibility.
void aim(AArrow& arrow, glm::vec3 start, glm::vec3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (arrow.hidden() || !(length > 0.0f) || !std::isfinite(length)) {
    arrow.createModel(start, v);
    return;
  }
  const glm::vec3 n = v / length;
  const float rho = std::sqrt(n.x * n.x + n.y * n.y);
  const float cosPhi = rho > 0.0f ? n.x / rho : 1.0f, sinPhi = rho > 0.0f ? n.y / rho : 0.0f;
  const float cosTheta = n.z, sinTheta = rho;
  glm::mat4 model(1.0f);
  model[0] = glm::vec4(cosTheta * cosPhi, cosTheta * sinPhi, -sinTheta, 0.0f) * length;
  model[1] = glm::vec4(-sinPhi, cosPhi, 0.0f, 0.0f) * length;
  model[2] = glm::vec4(n, 0.0f) * length;
  model[3] = glm::vec4(start, 1.0f);
  arrow.setModel(model);
}

std::shared_ptr<AArrow> unitArrow(glm::vec3 position, glm::vec4 color) {
  return std::make_shared<AArrow>(16, position, glm::vec3(1.0f, 0.0f, 0.0f), kShaftShare, kHeadRadius, kShaftRadius,
                                  color);
}

}  // namespace

BlochArrows::BlochArrows(std::list<int> const& ranks, glm::vec3 position)
    : Drop(ranks),
      _position(position),
      _reArrow(unitArrow(position, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f))),
      _imArrow(unitArrow(position, glm::vec4(1.0f, 1.0f, 0.0f, 1.0f))) {}

BlochArrows::~BlochArrows() {
  _imArrow.reset();
  _reArrow.reset();
}

void BlochArrows::setCoeff(int lm, double re, double im) {
  // The real l = 1 harmonics are k·y, k·z, k·x for lm 1, 2, 3: a lobe of length k·|v|.
  static constexpr int kComponent[4] = {-1, 1, 2, 0};
  checkHarmonic(lm, "BlochArrows");
  assert(lm >= 1 && lm <= 3 && "BlochArrows takes rank 1 only");
  if (lm < 1 || lm > 3) return;
  const int c = kComponent[lm];
  _re[c] = static_cast<float>(re);
  _im[c] = static_cast<float>(im);
  const float k = static_cast<float>(std::sqrt(3.0 / (4.0 * std::numbers::pi)));
  aim(*_reArrow, _position, _re * k);
  aim(*_imArrow, _position, _im * k);
}

void DropMapRuRU::addBlochArrow(DropletSpec const& spec, glm::vec3 position) {
  auto arrows = std::make_shared<BlochArrows>(spec.ranks, position);
  const auto index = static_cast<unsigned>(_drops.size());
  _drops.push_back(arrows);
  _specs.push_back(spec);
  _specs.back().index = index;
  _field.addActor(arrows->reArrow());
  _field.addActor(arrows->imArrow());
}
