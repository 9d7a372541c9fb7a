#include "app/windows/EditProdOpWindowPreview.h"

#include <cstdio>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "foundation/Preferences.h"
#include "render/DropMapRuRU.h"
#include "render/Field.h"
#include "sim/Simulation.h"

namespace {

class DropletPreview final : public OperatorPreview {
 public:
  explicit DropletPreview(Simulation& sim) : drops_(std::make_shared<DropMapRuRU>(view_, sim)) {}
  // The map's actors leave before the view that holds them.
  ~DropletPreview() override { drops_.reset(); }

  void setColors(const glm::vec4& foreground, const glm::vec4& background) override {
    view_.set_fg(foreground);
    view_.set_bg(background);
  }
  void setCamera(const PreviewCamera& camera) override {
    view_.initializeGL(camera.view, camera.lookat);
    view_.setModel(camera.world);
  }
  void show(const Simulation& sim, const Eigen::MatrixXcd& op) override { drops_->updateDisplay(sim, &op, false); }
  void turn(float angle) override {
    // The vertical axis of the screen, carried into the world.
    const glm::vec3 axis = glm::normalize(glm::vec3(0.0f, 1.0f, 0.0f)) * glm::mat3(view_.getView());
    view_.rotAxAngle(axis, angle);
  }
  void resize(int width, int height) override { view_.resizeGL(width, height); }
  bool needsPaint() const override { return view_.needs_paint(); }
  void paint() override { view_.paintGL(); }
  void draw(const tb::TBRect& dst) const override { view_.drawTarget(dst); }

 private:
  Field view_;
  std::shared_ptr<DropMapRuRU> drops_;
};

}  // namespace

glm::mat4 defaultOperatorViewMatrix() {
  glm::mat4 view(1.0f);
  view[3] = glm::vec4(0.0f, 0.2f, -20.0f, 1.0f);
  return view;
}

PreviewCamera previewCamera() {
  if (g_prefs.IsSet("View") && g_prefs.IsSet("Lookat") && g_prefs.IsSet("World"))
    return {g_prefs.GetValue<glm::mat4>("View", defaultOperatorViewMatrix(), false),
            g_prefs.GetValue<glm::vec3>("Lookat", glm::vec3(0.0f), false),
            g_prefs.GetValue<glm::mat4>("World", glm::mat4(1.0f), false)};
  const int layout = g_prefs.GetInt("Current Layout", DropMapRuRU::LAYOUT_3TRIANGLE, false);
  char view_key[64], lookat_key[64], world_key[64];
  std::snprintf(view_key, sizeof view_key, "Default View %d", layout);
  std::snprintf(lookat_key, sizeof lookat_key, "Default Lookat %d", layout);
  std::snprintf(world_key, sizeof world_key, "Default World %d", layout);
  return {g_prefs.GetValue<glm::mat4>(view_key, defaultOperatorViewMatrix(), false),
          g_prefs.GetValue<glm::vec3>(lookat_key, glm::vec3(0.0f), false),
          g_prefs.GetValue<glm::mat4>(world_key, glm::mat4(1.0f), false)};
}

std::unique_ptr<OperatorPreview> makeDropletPreview(Simulation& sim) { return std::make_unique<DropletPreview>(sim); }
