// Camera control of the droplet scene and camera sharing through "CView".
#include <cmath>
#include <cstdio>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "app/views/OperatorWidget.h"
#include "render/DropMapRuRU.h"
#include "tb/tb_value_group.h"

namespace {

float Radians(float degrees) { return glm::radians(degrees); }

std::string LayoutKey(const char* format, int layout) {
  char key[64];
  std::snprintf(key, sizeof key, format, layout);
  return key;
}

bool SeparatesByOrder(int separation) {
  switch (separation) {
    case DropMapRuRU::SEP_ABS_ORDER:
    case DropMapRuRU::SEP_ORDER:
    case DropMapRuRU::SEP_RANK_ABS_ORDER:
    case DropMapRuRU::SEP_RANK_ORDER:
      return true;
    default:
      return false;
  }
}

bool IsFlatLayout(int layout) {
  return layout == DropMapRuRU::LAYOUT_1SPIN || layout == DropMapRuRU::LAYOUT_2SPIN ||
         layout == DropMapRuRU::LAYOUT_3CHAIN;
}

glm::mat4 DefaultView() {
  glm::mat4 view(1.0f);
  view[3] = glm::vec4(0.0f, 0.2f, -20.0f, 1.0f);
  return view;
}

// The stored view, then the stored look-at point: one after the other, as each
// read may create its preference and log.
void LoadCamera(Field& field, const char* view_key, const glm::mat4& default_view, const char* lookat_key) {
  const glm::mat4 view = g_prefs.GetValue<glm::mat4>(view_key, default_view, false);
  const glm::vec3 lookat = g_prefs.GetValue<glm::vec3>(lookat_key, glm::vec3(0.0f), false);
  field.initializeGL(view, lookat);
}

}  // namespace

void OperatorWidget::SetUpCamera() {
  if (g_prefs.IsSet("View") && g_prefs.IsSet("Lookat") && g_prefs.IsSet("World")) {
    LoadCamera(field_, "View", glm::mat4(1.0f), "Lookat");
    field_.setModel(g_prefs.GetValue<glm::mat4>("World", glm::mat4(1.0f), false));
    return;
  }
  const int layout = g_prefs.GetInt("Current Layout", DropMapRuRU::LAYOUT_3TRIANGLE, false);
  LoadCamera(field_, LayoutKey("Default View %d", layout).c_str(), DefaultView(),
             LayoutKey("Default Lookat %d", layout).c_str());
  field_.setModel(g_prefs.GetValue<glm::mat4>(LayoutKey("Default World %d", layout).c_str(), glm::mat4(1.0f), false));
}

void OperatorWidget::ResetCamera() {
  const int layout = g_prefs.GetInt("Current Layout", DropMapRuRU::LAYOUT_3TRIANGLE, false);
  const std::string view_key = LayoutKey("Default View %d", layout);
  const std::string lookat_key = LayoutKey("Default Lookat %d", layout);
  const std::string world_key = LayoutKey("Default World %d", layout);
  if (g_prefs.IsSet(view_key.c_str()) && g_prefs.IsSet(lookat_key.c_str()))
    LoadCamera(field_, view_key.c_str(), DefaultView(), lookat_key.c_str());
  else
    field_.initializeGL(glm::vec3(0.0f, 0.0f, 20.0f), glm::vec3(0.0f));
  field_.setModel(g_prefs.GetValue<glm::mat4>(world_key.c_str(), glm::mat4(1.0f), false));
  // Planes stacked along z collapse when z points at the viewer; a default
  // camera that looks at them obliquely already shows them apart.
  const glm::vec3 z_on_screen = glm::mat3(field_.getView()) * glm::mat3(field_.getModel()) * glm::vec3(0, 0, 1);
  const bool looks_along_z = std::abs(glm::normalize(z_on_screen).z) > 0.9f;
  if (IsFlatLayout(layout) && looks_along_z &&
      SeparatesByOrder(g_prefs.GetInt("Current Separation", DropMapRuRU::SEP_STANDARD, false)))
    field_.rotAxAngle(glm::vec3(1.0f, 0.0f, 0.0f), Radians(-80.0f));
}

glm::vec3 OperatorWidget::WorldPointUnder(int x, int y) {
  const float w = float(field_.getWidth()), h = float(field_.getHeight());
  const glm::vec3 plane((float(x) / w - 0.5f) * field_.getGLWidth(), -(float(y) / h - 0.5f) * field_.getGLHeight(),
                        0.0f);
  return plane * glm::mat3(field_.getView()) + field_.getLookat();
}

void OperatorWidget::ZoomAboutPointer(int x, int y, int delta_y) {
  const glm::vec3 p0 = WorldPointUnder(x, y);
  field_.zoom(float(delta_y) / -3.0f);
  const glm::vec3 p1 = WorldPointUnder(x, y);
  field_.moveBy(p1 - p0);
}

void OperatorWidget::updateMGCenter(float x, float y) {
  prev_center_ = cur_center_;
  if (prev_center_.first < 0 || prev_center_.second < 0) prev_center_ = {x, y};
  cur_center_ = {x, y};
}

bool OperatorWidget::HandleCameraKey(const tb::TBWidgetEvent& ev) {
  if (ev.modifierkeys & (tb::TB_CTRL | tb::TB_SUPER)) return false;
  const glm::vec3 x_axis(1, 0, 0), y_axis(0, 1, 0), z_axis(0, 0, 1);
  switch (ev.key) {
    case '+':
      field_.zoom(0.5f);
      return Publish();
    case '-':
      field_.zoom(-0.5f);
      return Publish();
    case 'a':
      field_.rotAxAngle(y_axis, Radians(-5));
      return Publish();
    case 'd':
      field_.rotAxAngle(y_axis, Radians(5));
      return Publish();
    case 'w':
      field_.rotAxAngle(x_axis, Radians(-5));
      return Publish();
    case 's':
      field_.rotAxAngle(x_axis, Radians(5));
      return Publish();
    case 'q':
      field_.rotAxAngle(z_axis, Radians(5));
      return Publish();
    case 'e':
      field_.rotAxAngle(z_axis, Radians(-5));
      return Publish();
    default:
      break;
  }
  switch (ev.special_key) {
    case tb::TB_KEY_UP:
      field_.moveBy(glm::vec3(0, 0.1f, 0));
      return Publish();
    case tb::TB_KEY_DOWN:
      field_.moveBy(glm::vec3(0, -0.1f, 0));
      return Publish();
    case tb::TB_KEY_LEFT:
      field_.moveBy(glm::vec3(-0.1f, 0, 0));
      return Publish();
    case tb::TB_KEY_RIGHT:
      field_.moveBy(glm::vec3(0.1f, 0, 0));
      return Publish();
    default:
      return false;
  }
}

bool OperatorWidget::OnGLFieldEvent(const tb::TBWidgetEvent& ev) {
  const auto reset_centres = [this] { prev_center_ = cur_center_ = {-1.f, -1.f}; };
  switch (ev.type) {
    case tb::EVENT_TYPE_CLICK:
      if (ev.count != 2) return false;
      ResetCamera();
      return Publish();
    case tb::EVENT_TYPE_POINTER_DOWN:
      pointer_.pointerDown();
      pointer_.setPos(ev.target_x, ev.target_y);
      pointer_.updatePrevPos();
      reset_centres();
      return true;
    case tb::EVENT_TYPE_POINTER_UP:
      pointer_.pointerUp();
      pointer_.setPos(-1, -1);
      reset_centres();
      return true;
    case tb::EVENT_TYPE_POINTER_MOVE: {
      if (!pointer_.isDown()) return false;
      pointer_.setPos(ev.target_x, ev.target_y);
      const float dx = float(pointer_.getDeltax()), dy = float(pointer_.getDeltay());
      const float length = std::sqrt(dx * dx + dy * dy);
      if (length > 0.0f && field_.getWidth() > 0)
        field_.rotAxAngle(glm::vec3(dy, dx, 0.0f) / length, 5.0f * length / float(field_.getWidth()));
      return Publish();
    }
    case tb::EVENT_TYPE_WHEEL:
      if (gesture_seen_) return false;
      if (field_.getWidth() > 0 && field_.getHeight() > 0)
        ZoomAboutPointer(ev.target_x, ev.target_y, ev.delta_y);
      else
        field_.zoom(float(ev.delta_y) / -3.0f);
      return Publish();
    case tb::EVENT_TYPE_MULTI_GESTURE:
      gesture_seen_ = true;
      pointer_.pointerUp();
      pointer_.setPos(-1, -1);
      updateMGCenter(ev.center_x, ev.center_y);
      field_.rotAxAngle(glm::vec3(0, 0, 1), -ev.rotation);
      field_.zoom(ev.pinch * field_.getGLHeight() * 4.5f);
      field_.moveBy(glm::vec3((cur_center_.first - prev_center_.first) * field_.getGLWidth(),
                              -(cur_center_.second - prev_center_.second) * field_.getGLHeight(), 0.0f));
      return Publish();
    case tb::EVENT_TYPE_FINGER_DOWN:
    case tb::EVENT_TYPE_FINGER_UP:
      reset_centres();
      return true;
    case tb::EVENT_TYPE_KEY_DOWN:
      return HandleCameraKey(ev);
    default:
      return false;
  }
}

bool OperatorWidget::Publish() {
  tb::TBWidget::StopLongClickTimer();
  GetTBValue().SetObject(this, tb::TBValue::SET_AS_STATIC);
  if (tb::TBWidgetValue* shared = tb::g_value_group.GetValue(tb::TBID("CView"))) shared->SetFromWidget(this);
  Invalidate();
  return true;
}

void OperatorWidget::SetValue(const tb::TBValue& value) {
  auto* other = tb::TBSafeCast<OperatorWidget>(value.GetObject());
  if (!other || other == this) return;
  field_.initializeGL(other->field_.getView(), other->field_.getLookat());
  field_.setModel(other->field_.getModel());
}
