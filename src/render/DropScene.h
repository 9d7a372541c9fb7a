#pragma once
// What a droplet needs of the scene view that holds it: the camera matrices and a
// pass that draws actors with depth test, back-face culling and alpha blending.
// The scene view proper (camera input, off-screen targets) builds on this.
#include <memory>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Actor;

struct SceneMatrices {
  glm::mat4 projection{1.0f};
  glm::mat4 view{1.0f};
  glm::mat4 model{1.0f};

  // What each actor's paintGL receives.
  glm::mat4 mvp() const { return projection * view * model; }
  glm::mat3 normal() const { return glm::mat3(view * model); }

  // A camera at eye looking at the origin, +z up, vertical field of view in degrees.
  static SceneMatrices looking(glm::vec3 const& eye, float fovDegrees, int width, int height);
};

// Draws the actors in the given order into the bound frame buffer; opaque shader
// droplets are drawn together (DropShaderBatch) before the first see-through actor. Depth test and
// culling are on only inside the pass, blending (source alpha) is left on, and the
// state is put back on every exit, an actor's exception included.
void paintActors(SceneMatrices const& scene, std::vector<std::shared_ptr<Actor>> const& actors);
