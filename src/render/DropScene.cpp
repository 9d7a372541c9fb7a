#include "render/DropScene.h"

#include <glm/gtc/matrix_transform.hpp>

#include "render/Actor.h"
#include "render/DropShaderBatch.h"
#include "render/GLError.h"

namespace {

// Depth test and culling belong to the pass: whatever way it ends they are off again.
class PassState {
 public:
  PassState() {
    GL_CHECK(glEnable(GL_DEPTH_TEST));
    GL_CHECK(glEnable(GL_CULL_FACE));
    GL_CHECK(glCullFace(GL_BACK));
    GL_CHECK(glEnable(GL_BLEND));
    GL_CHECK(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
  }
  ~PassState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
  }
  PassState(const PassState&) = delete;
  PassState& operator=(const PassState&) = delete;
};

}  // namespace

SceneMatrices SceneMatrices::looking(glm::vec3 const& eye, float fovDegrees, int width, int height) {
  SceneMatrices scene;
  scene.view = glm::lookAt(eye, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  scene.projection = glm::perspectiveFov(glm::radians(fovDegrees), static_cast<float>(width),
                                         static_cast<float>(height), 0.1f, 100.0f);
  return scene;
}

void paintActors(SceneMatrices const& scene, std::vector<std::shared_ptr<Actor>> const& actors) {
  const PassState state;
  const glm::mat4 mvp = scene.mvp();
  const glm::mat3 normal = scene.normal();
  DropShaderBatch batch;
  RasterPacer pacer;
  for (auto const& actor : actors) {
    if (!actor) continue;
    if (!actor->inited()) actor->initGL();
    if (batch.add(*actor, mvp, normal)) continue;
    // The opaque droplets taken so far go first, as the draw order has them.
    if (actor->isTransparent()) batch.flush(normal, pacer);
    actor->paintGL(mvp, normal);
    pacer.submitted(actor->drawnTriangles());
  }
  batch.flush(normal, pacer);
  pacer.finish();
}
