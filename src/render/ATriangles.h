#pragma once
// Indexed triangle meshes of standard vertices, optionally textured, and the
// screen-facing variant anchored at a point (the base of text labels).
#include <memory>

#include "render/Actor.h"

class ABitmap;

class ATriangles : public Actor {
 public:
  ATriangles();
  ~ATriangles() override;
  QV_OBJECT_TAG(ATriangles, Actor)

  // Before set-up only; vertices are stored as given, nothing is shared between calls.
  void addTriangle(BasicVertex const& a, BasicVertex const& b, BasicVertex const& c);
  // Triangles (a, b, c) and (c, d, a) over four stored vertices.
  void addQuad(BasicVertex const& a, BasicVertex const& b, BasicVertex const& c, BasicVertex const& d);
  // Recolours the stored vertices; not sent again once set up.
  void setColor(glm::vec4 color) override;
  // Before set-up only: the texture sampled as "tex".
  void setBitmap(std::shared_ptr<ABitmap> bitmap);
  // Drops geometry and GL state so the mesh can be rebuilt; the texture stays.
  void clear();

  void initGL() override;
  void paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) override;
  void cleanupGL() override;

  ParamList& params() { return _params; }
  static constexpr uint32_t kMaxVertices = 65536;
  uint32_t vertexCount() const;
  uint32_t indexCount() const;

 protected:
  void ensureBuffers();
  bool roomFor(uint32_t more);
  // The indexed draw shared by both mesh kinds, after the uniforms are set.
  void drawElements();

  ParamList _params;

 private:
  bool _overflow_logged = false;
};

class ATrianglesStatic : public ATriangles {
 public:
  explicit ATrianglesStatic(glm::vec3 const& anchor);
  ~ATrianglesStatic() override;
  QV_OBJECT_TAG(ATrianglesStatic, ATriangles)

  // Keeps the mesh's size and its x right, y up on screen, wherever the camera is.
  void paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) override;

 protected:
  // Clip space from the mesh's screen-facing space: eye-space offsets from the anchor.
  glm::mat4 facingToClip(glm::mat4 const& mvp, glm::mat3 const& normal) const;
  void paintFacing(glm::mat4 const& facingToClip);
};
