#pragma once
// A minimal concrete actor that exposes the base class's GL plumbing to tests.
#include <string>

#include "render/Actor.h"

namespace gltest {

// Vertex positions only; colour from the "color" uniform when present.
inline const char* kFlatSource = R"(
#ifdef COMPILEVS
in vec3 position;
uniform mat4 MVPMatrix;
void main() { gl_Position = MVPMatrix * vec4(position, 1.0); }
#endif
#ifdef COMPILEFS
out vec4 fragColor;
#ifdef HASUNIFORM_color
uniform vec4 color;
#else
const vec4 color = vec4(1.0);
#endif
void main() { fragColor = color; }
#endif
)";

class TestActor : public Actor {
 public:
  QV_OBJECT_TAG(TestActor, Actor)
  void initGL() override {}
  void paintGL(glm::mat4 const&, glm::mat3 const&) override {}
  void cleanupGL() override { cleanup(); }
  void setup(ParamList& params, std::string const& source) { setupGL(_buffers, params, source); }
  bool prepare(ParamList& params) { return prepareGL(_buffers, params); }
};

}  // namespace gltest
