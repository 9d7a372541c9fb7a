#pragma once
// Solid arrows (shaft and cone) and capped cylinders in one colour. The geometry is
// built once along local +z from the origin; placement, direction and length live
// in the model matrix, so following a vector costs one matrix per update.
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/Actor.h"

// Position and a shape attribute: (1600, 1) wall, (head length / radius, 1) cone,
// (-1, 0) flat disc.
struct ArrowVertex {
  ArrowVertex(glm::vec3 const& position, glm::vec2 const& arrAtt) : position(position), arrAtt(arrAtt) {}
  glm::vec3 position;
  glm::vec2 arrAtt;
};
static_assert(sizeof(ArrowVertex) == 20, "ArrowVertex is a packed GPU vertex");

class ArrowVertices : public ArrayBuffer<ArrowVertex, GL_ARRAY_BUFFER> {
 public:
  ArrowVertices();
  QV_OBJECT_TAG(ArrowVertices, VertexBuffer)
  uint32_t addVertex(ArrowVertex const& v);
  std::vector<ArrowVertex>& vertices() { return _elements; }
};

class AArrow : public Actor {
 public:
  explicit AArrow(int facets);
  // An arrow from base to base + vector: shaftFraction of it shaft, the rest head.
  AArrow(int facets, glm::vec3 base, glm::vec3 vector, float shaftFraction, float headRadius, float shaftRadius,
         glm::vec4 color);
  ~AArrow() override;
  QV_OBJECT_TAG(AArrow, Actor)

  // Builders, before set-up only; each appends at the local origin.
  void addArrow(glm::vec3 base, glm::vec3 vector, float shaftFraction, float headRadius, float shaftRadius,
                glm::vec4 color);
  void addArrow(float headLength, float headRadius, float shaftLength, float shaftRadius);
  void addCylinder(float length, float radius, bool capStart, bool capEnd);
  void addCylinder(glm::vec3 start, glm::vec3 end, float radius, glm::vec4 color, bool capStart, bool capEnd);

  // Places local +z along vector from base, scaled by |vector|. A zero or
  // non-finite vector hides the actor until a usable one arrives.
  void createModel(glm::vec3 base, glm::vec3 vector);
  // The default placement with the cross-section scaled by size, length unchanged.
  void setSize(float size) override;
  glm::mat4 getDefaultModel() const { return _default_model; }
  void setColor(glm::vec4 color) override { _color = color; }
  float getAlpha() override { return _color.a; }
  glm::vec4 color() const { return _color; }
  bool hidden() const { return _hidden; }
  uint32_t vertexCount() const { return _buffers.empty() ? 0 : _buffers[0]->bufferCount(); }

  void initGL() override;
  void paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) override;
  void cleanupGL() override;

  ParamList& params() { return _params; }

 private:
  ArrowVertices& vertices();
  void addTriangle(ArrowVertex const& a, ArrowVertex const& b, ArrowVertex const& c);
  std::vector<glm::vec3> ringPoints(float radius, float z) const;

  ParamList _params;
  glm::vec4 _color{1.0f};
  int _facets;
  glm::mat4 _default_model{1.0f};
  bool _hidden = false;
  bool _default_hidden = false;
};
