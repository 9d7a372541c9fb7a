// The droplet preview of the product-operator expression window, behind a
// small interface so the window can be driven without a GL context; and the
// camera it starts from.
#pragma once
#include <Eigen/Dense>
#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "tb/tb_geometry.h"

class Simulation;

struct PreviewCamera {
  glm::mat4 view;
  glm::vec3 lookat;
  glm::mat4 world;
};

// The operator views' camera when a layout has no default view stored: the
// identity moved to (0, 0.2, -20). An all-zero view would show nothing.
glm::mat4 defaultOperatorViewMatrix();

// The camera saved by the operator views ("View", "Lookat", "World") when all
// three exist, else the default camera of the current droplet layout.
PreviewCamera previewCamera();

class OperatorPreview {
 public:
  virtual ~OperatorPreview() = default;
  virtual void setColors(const glm::vec4& foreground, const glm::vec4& background) = 0;
  virtual void setCamera(const PreviewCamera& camera) = 0;
  // Shows `op` of `sim` as droplets, not normalised.
  virtual void show(const Simulation& sim, const Eigen::MatrixXcd& op) = 0;
  // Turns the droplets about the vertical screen axis.
  virtual void turn(float angle) = 0;
  virtual void resize(int width, int height) = 0;
  virtual bool needsPaint() const = 0;
  virtual void paint() = 0;
  // Draws the last image upright into `dst`.
  virtual void draw(const tb::TBRect& dst) const = 0;
};

// The droplets of a DROPS map on an off-screen 3-D view.
std::unique_ptr<OperatorPreview> makeDropletPreview(Simulation& sim);
