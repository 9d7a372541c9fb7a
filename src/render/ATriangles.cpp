#include "render/ATriangles.h"

#include <cassert>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include "render/ABitmap.h"
#include "foundation/debugx.h"
#include "render/GLError.h"
#include "render/ShaderSource.h"

ATriangles::ATriangles() {
  _params.push_back(std::make_shared<ShaderParamMat4>("MVPMatrix"));
  _params.push_back(std::make_shared<ShaderParamMat3>("normalMatrix"));
}

ATriangles::~ATriangles() { _params.clear(); }

void ATriangles::ensureBuffers() {
  if (!_buffers.empty()) return;
  _buffers.push_back(std::make_shared<BasicVertices>());
  _buffers.push_back(std::make_shared<IndexBuffer16>());
}

bool ATriangles::roomFor(uint32_t more) {
  // 16-bit indices address 65,536 vertices; beyond that they would wrap onto others.
  if (vertexCount() + more <= kMaxVertices) return true;
  if (!_overflow_logged) QVLOG(ERROR, type_name(), ": more than ", kMaxVertices, " vertices, geometry dropped\n");
  _overflow_logged = true;
  return false;
}

void ATriangles::addTriangle(BasicVertex const& a, BasicVertex const& b, BasicVertex const& c) {
  assert(!inited());
  ensureBuffers();
  if (!roomFor(3)) return;
  auto& vertices = _buffers[0]->as<BasicVertices>();
  auto& indices = _buffers[1]->as<IndexBuffer16>();
  for (BasicVertex const* v : {&a, &b, &c}) indices.addIndex(static_cast<uint16_t>(vertices.addVertex(*v)));
}

void ATriangles::addQuad(BasicVertex const& a, BasicVertex const& b, BasicVertex const& c, BasicVertex const& d) {
  assert(!inited());
  ensureBuffers();
  if (!roomFor(4)) return;
  auto& vertices = _buffers[0]->as<BasicVertices>();
  auto& indices = _buffers[1]->as<IndexBuffer16>();
  const uint32_t ia = vertices.addVertex(a);
  const uint32_t ib = vertices.addVertex(b);
  const uint32_t ic = vertices.addVertex(c);
  const uint32_t id = vertices.addVertex(d);
  for (const uint32_t index : {ia, ib, ic, ic, id, ia}) indices.addIndex(static_cast<uint16_t>(index));
}

void ATriangles::setColor(glm::vec4 color) {
  if (_buffers.empty()) return;
  for (auto& v : _buffers[0]->as<BasicVertices>().vertices()) v.color = color;
}

void ATriangles::setBitmap(std::shared_ptr<ABitmap> bitmap) {
  assert(!_inited);
  if (_params.size() < 3) _params.resize(3);
  auto tex = std::make_shared<ShaderParamTex2D>("tex");
  tex->set(bitmap, 0);
  _params[2] = tex;
}

void ATriangles::clear() {
  _buffers.clear();
  cleanupGL();
  _inited = false;
}

uint32_t ATriangles::vertexCount() const { return _buffers.empty() ? 0 : _buffers[0]->bufferCount(); }

uint32_t ATriangles::indexCount() const { return _buffers.size() < 2 ? 0 : _buffers[1]->bufferCount(); }

void ATriangles::initGL() {
  // An empty mesh has no buffers: nothing to set up, nothing to draw.
  if (_buffers.empty() || setupFailed()) return;
  setupGL(_buffers, _params, readShaderSource(kStandardShaderFile));
}

void ATriangles::drawElements() {
  if (!readyToDraw(_params)) return;
  GL_CHECK(glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount()), GL_UNSIGNED_SHORT, nullptr));
}

void ATriangles::paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) {
  if (!_inited || indexCount() == 0) return;
  _params[0]->set(mvp * _model, 0);
  _params[1]->set(normal * glm::mat3(_model), 0);
  drawElements();
}

void ATriangles::cleanupGL() { cleanup(); }

ATrianglesStatic::ATrianglesStatic(glm::vec3 const& anchor) {
  _params[1].reset();
  setModel(glm::translate(glm::mat4(1.0f), anchor));
}

ATrianglesStatic::~ATrianglesStatic() = default;

glm::mat4 ATrianglesStatic::facingToClip(glm::mat4 const& mvp, glm::mat3 const& normal) const {
  const glm::mat4 a = mvp * _model;
  const glm::mat3 b = normal * glm::mat3(_model);
  // Undo the linear part of view × model so the mesh keeps facing the screen.
  return a * glm::mat4(glm::inverse(b));
}

void ATrianglesStatic::paintFacing(glm::mat4 const& facing) {
  if (!_inited || indexCount() == 0) return;
  _params[0]->set(facing, 0);
  drawElements();
}

void ATrianglesStatic::paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) {
  paintFacing(facingToClip(mvp, normal));
}
