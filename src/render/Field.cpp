// Scene view: construction, colours, camera operations and the draw list.
#include "render/Field.h"

#include <cmath>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>
#include <glm/mat3x3.hpp>

#include "foundation/debugx.h"
#include "render/Actor.h"
#include "render/DropShaderBatch.h"
#include "render/GLError.h"
#include "tb/tb_renderer.h"

namespace {
constexpr float kNearestZoom = 2.5f;
}  // namespace

Field::Field() : fov(kBaseFov), batch(std::make_unique<DropShaderBatch>()) {}

Field::~Field() {
  if (gl_has_context()) {
    cleanup();
    return;
  }
  // The context took every GL object along: forget them without a GL call.
  (void)target.release();
  resolve.abandon();
  msaa.abandon();
}

void Field::cleanup() {
  changed = true;
  actors.clear();
  failedActors.clear();
  target.reset();
}

void Field::releaseGL() {
  cleanup();
  resolve.clear();
  msaa.clear();
  batch->release();
}

void Field::set_fg(glm::vec4 const& color) {
  foreground = color;
  changed = true;
}

void Field::set_bg(glm::vec4 const& color) {
  background = color;
  changed = true;
}

void Field::initializeGL(glm::vec3 const& eye, glm::vec3 const& look) {
  lookat = look;
  const glm::mat4 quarterTurn = glm::rotate(glm::mat4(1.0f), -1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f));
  const glm::vec3 up = glm::vec3(glm::normalize(quarterTurn * glm::vec4(eye, 0.0f)));
  view = glm::lookAt(eye, lookat, up);
  model = glm::mat4(1.0f);
  needsResort = true;
}

void Field::initializeGL(glm::mat4 const& viewMatrix, glm::vec3 const& look) {
  view = viewMatrix;
  lookat = look;
  model = glm::mat4(1.0f);
  needsResort = true;
}

void Field::rotAxAngle(glm::vec3 axis, float angle) {
  if (angle == 0.0f) return;
  // Carried back through the scene rotation, so the turn is about the world axis.
  const glm::vec3 carried = axis * glm::mat3(model);
  model = glm::rotate(model, angle, carried);
  needsResort = true;
}

void Field::moveBy(glm::vec3 offset) {
  const glm::vec3 worldOffset = offset * glm::mat3(view);
  lookat += worldOffset;
  view = glm::translate(view, worldOffset);
  needsResort = true;
}

void Field::zoom(float step) {
  const glm::vec3 depthAxis = glm::vec3(0.0f, 0.0f, 1.0f) * glm::mat3(view);
  const glm::vec3 moved = getEye() + step * depthAxis;
  if (glm::length(moved - lookat) > kNearestZoom) view[3] = glm::vec4(moved, view[3][3]);
  needsResort = true;
}

glm::vec3 Field::getEye() const { return glm::vec3(view[3]); }

void Field::setModel(glm::mat4 const& modelMatrix) {
  model = modelMatrix;
  resort_actors();
}

float Field::getGLHeight() {
  const float halfAngleTangent = std::tan(fov / 2.0f);
  return halfAngleTangent * glm::length(getEye() - lookat) * 2.0f;
}

float Field::getGLWidth() { return getGLHeight() * static_cast<float>(width) / static_cast<float>(height); }

int Field::addActor(std::shared_ptr<Actor> actor) {
  actors.push_back(actor);
  needsResort = true;
  return static_cast<int>(actors.size()) - 1;
}

void Field::resort_actors() {
  // Gone actors would compare by owner only, which breaks the order's transitivity.
  const auto gone = [](std::weak_ptr<Actor> const& entry) { return entry.expired(); };
  actors.remove_if(gone);
  std::erase_if(failedActors, gone);
  const glm::mat4 modelView = view * model;
  actors.sort(ActorComp(modelView));
  changed = true;
  needsResort = false;
}

void Field::dump() {
  QVLOG(INFO, "Field::dump():\n");
  QVLOG(INFO, "view:", glm::to_string(view), "\n");
  QVLOG(INFO, "lookat:", glm::to_string(lookat), "\n");
  QVLOG(INFO, "model:", glm::to_string(model), "\n");
  for (auto const& entry : actors)
    if (const std::shared_ptr<Actor> actor = entry.lock()) QVLOG(INFO, "A:", actor->type_name(), "\n");
}
