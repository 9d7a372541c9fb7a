#pragma once
// The magnetization of one spin as two arrows from its droplet's place: red for the
// real and yellow for the imaginary parts of the rank-1 coefficients. It is a Drop
// so that it takes the same coefficients as a droplet, but it draws nothing itself:
// its arrows are what the Field paints.
#include <list>
#include <memory>

#include <glm/vec3.hpp>

#include "render/Drop.h"

class AArrow;

class BlochArrows : public Drop {
 public:
  BlochArrows(std::list<int> const& ranks, glm::vec3 position);
  ~BlochArrows() override;

  // lm 1, 2, 3 are y, z, x. Arrows of a zero vector are hidden, their models finite.
  void setCoeff(int lm, double re, double im) override;

  void initGL() override {}
  void paintGL(glm::mat4 const&, glm::mat3 const&) override {}
  void cleanupGL() override {}

  std::shared_ptr<AArrow> const& reArrow() const { return _reArrow; }
  std::shared_ptr<AArrow> const& imArrow() const { return _imArrow; }
  glm::vec3 position() const { return _position; }

 private:
  glm::vec3 _position;
  glm::vec3 _re{0.0f};
  glm::vec3 _im{0.0f};
  std::shared_ptr<AArrow> _reArrow;
  std::shared_ptr<AArrow> _imArrow;
};
