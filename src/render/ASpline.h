#pragma once
// A tube of flat facets swept along a natural cubic spline through a few points,
// with flat caps unless the curve closes or the radius is negligible.
#include <vector>

#include <glm/vec3.hpp>

#include "render/ATriangles.h"
#include "render/Spline.h"

// The curve through points at parameter t, one unit of t per point.
glm::vec3 spline(std::vector<glm::vec3> const& points, float t);

class ASpline : public ATriangles {
 public:
  // facets < 1 derives the count from the radius on every build.
  explicit ASpline(std::vector<glm::vec3> const& points, int segments = 20, double radius = 0.1f, int facets = -1);
  ~ASpline() override;
  QV_OBJECT_TAG(ASpline, ATriangles)

  // Replaces the geometry; the members stay as they are.
  void init(std::vector<glm::vec3> const& points, int segments, double radius, int facets);
  // A new radius rebuilds the tube (resetting colours and model matrix).
  void setSize(float size) override;

  double radius() const { return _radius; }
  static int facetsFor(double radius, int facets);

 private:
  std::vector<glm::vec3> _points;
  int _segments;
  double _radius;
  int _facets;
};
