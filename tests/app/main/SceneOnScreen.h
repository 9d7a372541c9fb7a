// Where the actors of a droplet view land on screen: each actor's bounds projected
// through the view's camera into its pixels, top-left origin like the toolkit's.
#pragma once
#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "render/AArrow.h"
#include "render/AText.h"
#include "render/Actor.h"
#include "render/Drop.h"
#include "render/DropShader.h"
#include "render/DropTexture.h"
#include "render/DropVertex.h"
#include "render/SphericalHarmonics.h"
#include "render/Field.h"
#include "render/VertexBuffer.h"

namespace apptest {

struct PixelBox {
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  bool empty() const { return left > right || top > bottom; }
  bool within(PixelBox const& room) const {
    return left >= room.left && top >= room.top && right <= room.right && bottom <= room.bottom;
  }
};

inline std::string Describe(PixelBox const& box) {
  return "(" + std::to_string(int(box.left)) + "," + std::to_string(int(box.top)) + ")-(" +
         std::to_string(int(box.right)) + "," + std::to_string(int(box.bottom)) + ")";
}

class SceneOnScreen {
 public:
  explicit SceneOnScreen(Field const& field)
      : field_(field), sceneToClip_(field.getProjection() * field.getView() * field.getModel()) {}

  // The pixels `actor` covers; nothing for an actor that draws nothing. An actor of
  // a kind this cannot bound gives no value, so that a new kind is not passed unseen.
  std::optional<PixelBox> boxOf(Actor& actor) const {
    PixelBox box;
    if (auto* text = dynamic_cast<AText*>(&actor)) {
      const glm::mat4 shown = text->shownToClip(sceneToClip_, glm::mat3(field_.getView() * field_.getModel()));
      if (auto* vertices = firstBuffer<BasicVertices>(actor))
        for (auto const& vertex : vertices->vertices()) add(box, shown * glm::vec4(vertex.position, 1.0f));
      return box;
    }
    if (auto* drop = dynamic_cast<Drop*>(&actor)) {
      const DropCoefficients* coefficients = coefficientsOf(*drop);
      if (!coefficients) return std::nullopt;
      // The surface r = |f| traced along many directions about the droplet's centre.
      const std::vector<int> terms = selectSphTerms(drop->ranks(), "SceneOnScreen");
      const SphFactors factors = sphFactors();
      const glm::mat4 toClip = sceneToClip_ * actor.getModel();
      constexpr int kDirections = 4000;
      for (int i = 0; i < kDirections; ++i) {
        const glm::vec3 direction = spiralDirection(i, kDirections);
        float harmonics[kSphHarmonics];
        evalSphHarmonics(direction.x, direction.y, direction.z, factors, harmonics);
        std::complex<float> f;
        for (size_t term = 0; term < terms.size(); ++term)
          f += std::complex<float>(coefficients->re[term], coefficients->im[term]) * harmonics[terms[term]];
        add(box, toClip * glm::vec4(std::abs(f) * direction, 1.0f));
      }
      return box;
    }
    const glm::mat4 toClip = sceneToClip_ * actor.getModel();
    if (auto* arrow = dynamic_cast<AArrow*>(&actor)) {
      if (arrow->hidden()) return box;
      if (auto* vertices = firstBuffer<ArrowVertices>(actor))
        for (auto const& vertex : vertices->vertices()) add(box, toClip * glm::vec4(vertex.position, 1.0f));
      return box;
    }
    if (auto* vertices = firstBuffer<BasicVertices>(actor)) {  // lines, splines, triangle meshes
      for (auto const& vertex : vertices->vertices()) add(box, toClip * glm::vec4(vertex.position, 1.0f));
      return box;
    }
    return std::nullopt;
  }

 private:
  static const DropCoefficients* coefficientsOf(Drop& drop) {
    if (auto* vertex = dynamic_cast<DropVertex*>(&drop)) return &vertex->coefficients();
    if (auto* shader = dynamic_cast<DropShader*>(&drop)) return &shader->coefficients();
    if (auto* texture = dynamic_cast<DropTexture*>(&drop)) return &texture->coefficients();
    return nullptr;
  }
  // Evenly spread unit vectors (a Fibonacci spiral from pole to pole).
  static glm::vec3 spiralDirection(int i, int count) {
    const float z = 1.0f - (2.0f * float(i) + 1.0f) / float(count);
    const float rho = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float phi = float(i) * 2.39996323f;
    return {rho * std::cos(phi), rho * std::sin(phi), z};
  }
  template <class Buffer>
  static Buffer* firstBuffer(Actor& actor) {
    return actor.buffers().empty() ? nullptr : dynamic_cast<Buffer*>(actor.buffers()[0].get());
  }
  void add(PixelBox& box, glm::vec4 clip) const {
    if (clip.w <= 0.0f) {  // behind the eye: no box can hold it
      box = PixelBox{-1e9f, -1e9f, 1e9f, 1e9f};
      return;
    }
    const float x = (clip.x / clip.w + 1.0f) * float(field_.getWidth()) / 2.0f;
    const float y = (1.0f - clip.y / clip.w) * float(field_.getHeight()) / 2.0f;
    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
  }

  Field const& field_;
  glm::mat4 sceneToClip_;
};

}  // namespace apptest
