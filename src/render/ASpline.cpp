#include "render/ASpline.h"
#include "render/Angles.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/rotate_vector.hpp>

#include "foundation/debugx.h"

namespace {

using angles::kTwoPi;

// Unit tangent by a forward difference, also at and beyond the last knot.
glm::vec3 spline_d(std::vector<glm::vec3> const& points, float t) {
  return glm::normalize(spline(points, t + 0.01f) - spline(points, t));
}

}  // namespace

void splineConstructionError(int reason) {
  if (reason == 1)
    QVLOG(ERROR, "X and Y must be the same size\n");
  else
    QVLOG(ERROR, "Must have at least three points for interpolation\n");
}

glm::vec3 spline(std::vector<glm::vec3> const& points, float t) {
  std::vector<float> knots(points.size());
  for (size_t i = 0; i < knots.size(); ++i) knots[i] = static_cast<float>(i);
  return Spline<float, glm::vec3>(knots, points)(t);
}

ASpline::ASpline(std::vector<glm::vec3> const& points, int segments, double radius, int facets)
    : _points(points), _segments(segments), _radius(radius), _facets(facets) {
  init(points, segments, radius, facets);
}

ASpline::~ASpline() { _points.clear(); }

int ASpline::facetsFor(double radius, int facets) {
  if (facets >= 1) return facets;
  return std::max(12, static_cast<int>(kTwoPi * radius * 20.0));
}

void ASpline::init(std::vector<glm::vec3> const& points, int segments, double radius, int facets) {
  setModel(glm::mat4(1.0f));
  const int F = facetsFor(radius, facets);
  clear();
  // Too few points give no curve and a zero segment count no band: an empty mesh.
  if (points.size() < 3 || segments < 1) return;
  const glm::vec4 white(1.0f);
  const glm::vec4 red(1.0f, 0.0f, 0.0f, 1.0f);
  const glm::vec2 st(0.0f);
  const glm::vec3 ring(0.0f, 0.0f, static_cast<float>(radius));
  const glm::vec3 outward(0.0f, 0.0f, 1.0f);
  const bool caps = radius > 0.001 && glm::distance(points.back(), points.front()) > 0.001f;
  std::vector<float> theta(static_cast<size_t>(F) + 1);
  for (int i = 0; i <= F; ++i)
    theta[static_cast<size_t>(i)] = static_cast<float>((i / static_cast<double>(F)) * kTwoPi);
  auto at = [&](glm::vec3 const& p, float angle, glm::vec3 const& t) { return p + glm::rotate(ring, angle, t); };

  glm::vec3 P = spline(points, 0.0f);
  glm::vec3 T = spline_d(points, 0.0f);
  if (caps) {
    for (int i = 0; i < F; ++i)
      addTriangle(BasicVertex(P, red, -T, st), BasicVertex(at(P, theta[i + 1], T), white, -T, st),
                  BasicVertex(at(P, theta[i], T), white, -T, st));
  }
  const int bands = static_cast<int>(points.size() - 1) * segments;
  for (int k = 0; k < bands; ++k) {
    const float t = static_cast<float>((k + 1) / static_cast<double>(segments));
    const glm::vec3 P2 = spline(points, t);
    const glm::vec3 T2 = spline_d(points, t);
    for (int i = 0; i < F; ++i) {
      const glm::vec3 N = glm::rotate(outward, (theta[i] + theta[i + 1]) / 2.0f, T);
      addQuad(BasicVertex(at(P, theta[i], T), white, N, st), BasicVertex(at(P, theta[i + 1], T), white, N, st),
              BasicVertex(at(P2, theta[i + 1], T2), white, N, st), BasicVertex(at(P2, theta[i], T2), white, N, st));
    }
    P = P2;
    T = T2;
  }
  if (caps) {
    for (int i = 0; i < F; ++i)
      addTriangle(BasicVertex(P, red, T, st), BasicVertex(at(P, theta[i], T), white, T, st),
                  BasicVertex(at(P, theta[i + 1], T), white, T, st));
  }
}

void ASpline::setSize(float size) {
  if (static_cast<double>(size) == _radius) return;
  _radius = size;
  init(_points, _segments, size, _facets);
}
