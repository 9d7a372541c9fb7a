#pragma once
// Renders droplets off screen for the droplet tests: one renderer by its "DropType"
// number, an orthographic camera, pixels read back and optionally saved as PNG.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>

#include "GLTestContext.h"
#include "render/DropScene.h"
#include "render/DropShader.h"
#include "render/DropTexture.h"
#include "render/DropVertex.h"

namespace droptest {

inline const char* rendererName(int type) {
  static const char* const names[] = {"", "DropVertex", "DropShader", "DropTexture"};
  return names[type];
}

inline std::shared_ptr<Drop> makeDrop(int type, std::list<int> const& ranks, int rings = 50) {
  if (type == 1) return std::make_shared<DropVertex>(rings, ranks);
  if (type == 2) return std::make_shared<DropShader>(rings, ranks);
  return std::make_shared<DropTexture>(rings, ranks);
}

// Orthographic view of the cube [-half, half]³ from the direction eye (z up): from
// +x the image's right is +y and its top is +z.
inline SceneMatrices orthoScene(glm::vec3 const& eye, float half) {
  SceneMatrices scene;
  scene.view = glm::lookAt(glm::normalize(eye) * 5.0f, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  scene.projection = glm::ortho(-half, half, -half, half, 0.1f, 20.0f);
  return scene;
}

// Draws the droplets into a fresh size × size target and reads it back.
inline void render(gltest::OffscreenTarget& target, SceneMatrices const& scene,
                   std::vector<std::shared_ptr<Drop>> const& drops) {
  target.clear();
  std::vector<std::shared_ptr<Actor>> actors(drops.begin(), drops.end());
  paintActors(scene, actors);
  glDisable(GL_BLEND);
  target.read();
}

// Pictures for people to look at, top row first, written under "drops/" of the folder
// QV_PICTURE_DIR names when a run asks for them; never into the build or source tree.
inline void savePng(gltest::OffscreenTarget const& target, std::string const& name) {
  const char* asked = std::getenv("QV_PICTURE_DIR");
  if (!asked || !*asked) return;
  const std::filesystem::path folder = std::filesystem::path(asked) / "drops";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::vector<unsigned char> rows(static_cast<size_t>(target.width() * target.height() * 3));
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) {
      const auto p = target.at(x, target.height() - 1 - y);
      unsigned char* out = &rows[static_cast<size_t>((y * target.width() + x) * 3)];
      out[0] = p.r;
      out[1] = p.g;
      out[2] = p.b;
    }
  stbi_write_png((folder / (name + ".png")).c_str(), target.width(), target.height(), 3, rows.data(),
                 target.width() * 3);
}

}  // namespace droptest
