#pragma once
// Independent straight segments (GL_LINES) between vertices that keep their own
// colours: vertices 0-1 form the first segment, 2-3 the second, and so on.
#include <vector>

#include "render/Actor.h"

class ALine : public Actor {
 public:
  ALine() = default;
  // Throws std::runtime_error("ALine needs at least two vertices") for fewer than two.
  explicit ALine(std::vector<BasicVertex> const& vertices);
  ~ALine() override;
  QV_OBJECT_TAG(ALine, Actor)

  // Before set-up only. The vector must hold at least two vertices (else throws).
  void addVertices(std::vector<BasicVertex> const& vertices);
  void addVertex(BasicVertex const& v);

  void initGL() override;
  void paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) override;
  void cleanupGL() override;

  ParamList& params() { return _params; }

 private:
  ParamList _params;
};
