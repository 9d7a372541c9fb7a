#include "render/AArrow.h"
#include "render/Angles.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "render/GLError.h"
#include "render/ShaderSource.h"

namespace {

using angles::kTwoPi;
const glm::vec2 kWall(1600.0f, 1.0f);
const glm::vec2 kDisc(-1.0f, 0.0f);

}  // namespace

ArrowVertices::ArrowVertices() {
  addAttrib("position", 3, GL_FLOAT, GL_FALSE, attrib_offset(offsetof(ArrowVertex, position)));
  addAttrib("arrAtt", 2, GL_FLOAT, GL_FALSE, attrib_offset(offsetof(ArrowVertex, arrAtt)));
}

uint32_t ArrowVertices::addVertex(ArrowVertex const& v) {
  _elements.push_back(v);
  return static_cast<uint32_t>(_elements.size() - 1);
}

AArrow::AArrow(int facets) : _facets(facets) {}

AArrow::AArrow(int facets, glm::vec3 base, glm::vec3 vector, float shaftFraction, float headRadius, float shaftRadius,
               glm::vec4 color)
    : AArrow(facets) {
  addArrow(base, vector, shaftFraction, headRadius, shaftRadius, color);
}

AArrow::~AArrow() { _params.clear(); }

ArrowVertices& AArrow::vertices() {
  if (_buffers.empty()) _buffers.push_back(std::make_shared<ArrowVertices>());
  return _buffers[0]->as<ArrowVertices>();
}

void AArrow::addTriangle(ArrowVertex const& a, ArrowVertex const& b, ArrowVertex const& c) {
  auto& list = vertices();
  list.addVertex(a);
  list.addVertex(b);
  list.addVertex(c);
}

std::vector<glm::vec3> AArrow::ringPoints(float radius, float z) const {
  std::vector<glm::vec3> ring;
  if (_facets < 1) return ring;
  const float step = static_cast<float>(kTwoPi / _facets);
  for (int i = 0; i <= _facets; ++i) {
    const float angle = step * static_cast<float>(i);
    ring.emplace_back(radius * std::cos(angle), radius * std::sin(angle), z);
  }
  return ring;
}

void AArrow::addCylinder(float length, float radius, bool capStart, bool capEnd) {
  assert(!inited());
  vertices();
  const std::vector<glm::vec3> top = ringPoints(radius, length);
  const std::vector<glm::vec3> bottom = ringPoints(radius, 0.0f);
  for (int i = 0; i < _facets; ++i) {
    addTriangle({top[i], kWall}, {bottom[i], kWall}, {bottom[i + 1], kWall});
    addTriangle({top[i], kWall}, {bottom[i + 1], kWall}, {top[i + 1], kWall});
  }
  if (capStart) {
    const glm::vec3 centre(0.0f);
    for (int i = 0; i < _facets; ++i) addTriangle({centre, kDisc}, {bottom[i + 1], kDisc}, {bottom[i], kDisc});
  }
  if (capEnd) {
    const glm::vec3 centre(0.0f, 0.0f, length);
    for (int i = 0; i < _facets; ++i) addTriangle({centre, kDisc}, {top[i], kDisc}, {top[i + 1], kDisc});
  }
}

void AArrow::addArrow(float headLength, float headRadius, float shaftLength, float shaftRadius) {
  assert(!inited());
  addCylinder(shaftLength, shaftRadius, true, false);
  const std::vector<glm::vec3> head = ringPoints(headRadius, shaftLength);
  // A flat head has no slope to shade with; keep the attribute finite.
  const float slope = headRadius != 0.0f ? headLength / headRadius : 0.0f;
  const glm::vec2 cone(slope, 1.0f);
  const glm::vec3 tip(0.0f, 0.0f, shaftLength + headLength);
  for (int j = 0; j < _facets; ++j) addTriangle({tip, cone}, {head[j], cone}, {head[j + 1], cone});
  const glm::vec3 centre(0.0f, 0.0f, shaftLength);
  for (int j = 0; j < _facets; ++j) addTriangle({head[j + 1], kDisc}, {head[j], kDisc}, {centre, kDisc});
}

void AArrow::addArrow(glm::vec3 base, glm::vec3 vector, float shaftFraction, float headRadius, float shaftRadius,
                      glm::vec4 color) {
  _color = color;
  const float length = glm::length(vector);
  addArrow(length * (1.0f - shaftFraction), headRadius, length * shaftFraction, shaftRadius);
  createModel(base, length > 0.0f ? vector / length : vector);
  _default_model = _model;
  _default_hidden = _hidden;
}

void AArrow::addCylinder(glm::vec3 start, glm::vec3 end, float radius, glm::vec4 color, bool capStart, bool capEnd) {
  _color = color;
  const glm::vec3 direction = end - start;
  const float length = glm::length(direction);
  addCylinder(length, radius, capStart, capEnd);
  createModel(start, length > 0.0f ? direction / length : direction);
  _default_model = _model;
  _default_hidden = _hidden;
}

void AArrow::createModel(glm::vec3 base, glm::vec3 vector) {
  const float scale = glm::length(vector);
  const glm::mat4 at = glm::translate(glm::mat4(1.0f), base);
  if (!(scale > 0.0f) || !std::isfinite(scale)) {
    // No direction: collapse onto the base point (finite) and draw nothing.
    _hidden = true;
    setModel(glm::scale(at, glm::vec3(0.0f)));
    return;
  }
  _hidden = false;
  const glm::vec3 d = vector / scale;
  const float theta = std::acos(std::clamp(d.z, -1.0f, 1.0f));
  const float phi = (d.x == 0.0f && d.y == 0.0f) ? 0.0f : std::atan2(d.y, d.x);
  glm::mat4 model = glm::rotate(at, phi, glm::vec3(0.0f, 0.0f, 1.0f));
  model = glm::rotate(model, theta, glm::vec3(0.0f, 1.0f, 0.0f));
  setModel(glm::scale(model, glm::vec3(scale)));
}

void AArrow::setSize(float size) {
  glm::mat4 m = _default_model;
  for (int c = 0; c < 3; ++c) {
    const float length = glm::length(glm::vec3(m[c]));
    if (length > 0.0f) m[c] /= length;
  }
  _hidden = _default_hidden;
  setModel(m * glm::scale(glm::mat4(1.0f), glm::vec3(size, size, 1.0f)));
}

void AArrow::initGL() {
  if (_buffers.empty() || setupFailed()) return;
  // A second set-up after cleanupGL reuses the parameters it has.
  if (_params.empty()) {
    _params.push_back(std::make_shared<ShaderParamMat4>("MVPMatrix"));
    _params.push_back(std::make_shared<ShaderParamMat3>("normalMatrix"));
    _params.push_back(std::make_shared<ShaderParamVec4>("color"));
  }
  setupGL(_buffers, _params, readShaderSource(kArrowShaderFile));
}

void AArrow::paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) {
  if (!_inited || _hidden || vertexCount() == 0) return;
  assert(_params.size() == 3);
  _params[0]->set(mvp * _model, 0);
  _params[1]->set(normal * glm::mat3(_model), 0);
  _params[2]->set(_color, 0);
  if (!readyToDraw(_params)) return;
  GL_CHECK(glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertexCount())));
}

void AArrow::cleanupGL() { cleanup(); }
