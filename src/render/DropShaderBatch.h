#pragma once
// Opaque shader droplets drawn together: one instanced draw per program and mesh,
// each droplet's matrix, coefficients and opacity read from a float texture that
// is filled once per pass. A draw call costs software GL far more than the few
// thousand vertices of a small droplet, so a scene of many droplets gets cheaper.
// The pass offers each actor to add(); what is taken is drawn by flush(), which
// the pass calls before anything that must come after the opaque actors.
#include <memory>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "render/Actor.h"
#include "render/DropShader.h"
#include "render/RasterPacer.h"

// The instanced variant of a DropShader program, with its own vertex array for the
// attribute layout; droplets of one rank list share the linked program (cache).
class DropShaderInstanced : public Actor {
 public:
  // Throws DropletSetupError when the program cannot be built.
  DropShaderInstanced(std::shared_ptr<VertexBuffer> const& vertices, std::string const& source);
  QV_OBJECT_TAG(DropShaderInstanced, Actor)

  void initGL() override {}
  void paintGL(glm::mat4 const&, glm::mat3 const&) override {}
  void cleanupGL() override { cleanup(); }

  // Program in use with the normal matrix and phase texture, the instance texture
  // on its own unit; false when the program does not validate.
  bool prepare(glm::mat3 const& normal, GLuint instanceTexture, int instanceBase);

 private:
  ParamList _params;
  GLint _instancesAt = -1;
  GLint _baseAt = -1;
};

class DropShaderBatch {
 public:
  DropShaderBatch() = default;
  DropShaderBatch(const DropShaderBatch&) = delete;
  DropShaderBatch& operator=(const DropShaderBatch&) = delete;
  // Needs the context current unless release ran first.
  ~DropShaderBatch();

  // Takes an opaque, set-up DropShader with instancing on; false: the caller draws
  // the actor itself.
  bool add(Actor& actor, glm::mat4 const& mvp, glm::mat3 const& normal);
  // Draws and forgets what was added, telling the pacer what each draw submitted.
  void flush(glm::mat3 const& normal, RasterPacer& pacer);
  // Deletes the instance texture (needs the context current).
  void release();

 private:
  std::vector<DropShaderInstance> _pending;
  GLuint _texture = 0;
};
