#pragma once
// The 3-D scene view of an operator view: a camera, a draw list of weakly held
// actors kept in drawing order, and an off-screen pass that renders them (depth
// test, back-face culling, alpha blending, multisampled when "MSAA" allows) into a
// toolkit bitmap, which the owning widget paints with its rows flipped.
#include <list>
#include <memory>
#include <numbers>
#include <set>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/FieldFramebuffer.h"

class Actor;
class DropShaderBatch;

namespace tb {
class TBBitmap;
class TBRect;
}  // namespace tb

class Field {
 public:
  using FrameBufferObject = FieldFramebuffer;

  Field();
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;
  // Needs the context current unless releaseGL ran first.
  ~Field();

  // Empties the actor list and deletes the target bitmap; the frame buffers stay.
  void cleanup();
  // The explicit shut-down step, run while the context is still current: the
  // bitmap and both frame buffers go, so no GL call is left for the destructor.
  void releaseGL();

  void set_fg(glm::vec4 const& color);
  void set_bg(glm::vec4 const& color);
  glm::vec4 const& fg() const { return foreground; }
  glm::vec4 const& bg() const { return background; }

  // Camera: an eye looking at a point, up derived from the eye.
  void initializeGL(glm::vec3 const& eye, glm::vec3 const& look);
  // Camera from a saved view matrix; the scene rotation becomes the identity.
  void initializeGL(glm::mat4 const& viewMatrix, glm::vec3 const& look);
  // Turns the scene about a world axis.
  void rotAxAngle(glm::vec3 axis, float angle);
  // Pans by a view-space offset.
  void moveBy(glm::vec3 offset);
  // Moves the camera along its depth axis; never within 2.5 of the look-at point.
  // A step of 0 only marks the view for re-sorting and painting.
  void zoom(float step);

  glm::vec3 getEye() const;
  glm::vec3 getLookat() const { return lookat; }
  glm::mat4 const& getView() const { return view; }
  glm::mat4 const& getModel() const { return model; }
  glm::mat4 const& getProjection() const { return projection; }
  float getFov() const { return fov; }
  void setModel(glm::mat4 const& modelMatrix);
  // Visible scene height and width at the look-at distance.
  float getGLHeight();
  float getGLWidth();

  // Holds the actor weakly; the caller keeps it alive.
  int addActor(std::shared_ptr<Actor> actor);
  // Drops gone actors, then orders the rest: opaque nearest first, then
  // transparent farthest first.
  void resort_actors();
  std::list<std::weak_ptr<Actor>> const& getActors() const { return actors; }

  bool needs_paint() const { return changed || needsResort; }
  void dump();

  // New view size in pixels; sizes outside 1..16384 are ignored.
  void resizeGL(int w, int h);
  // Renders off screen into the target bitmap, opaque shader droplets together in
  // instanced draws before the see-through actors; the caller's framebuffer binding
  // and viewport are in force again afterwards, whatever an actor does.
  void paintGL();

  int getWidth() const { return width; }
  int getHeight() const { return height; }
  // The bitmap holding the last image (bottom row first); null before a resize.
  tb::TBBitmap* getTarget() const { return target.get(); }
  // The image is painted and drawn unblended: an opaque background lies under it all.
  bool targetIsOpaque() const;
  // Draws the image into dst through the toolkit renderer, rows flipped upright.
  void drawTarget(tb::TBRect const& dst) const;
  FrameBufferObject const& multisampleBuffer() const { return msaa; }
  FrameBufferObject const& resolveBuffer() const { return resolve; }

 private:
  // 30 degrees, converted in double precision.
  static constexpr float kBaseFov = static_cast<float>(30.0 * std::numbers::pi / 180.0);

  // Draws one actor; a throwing or never set-up actor is logged once and skipped.
  void paintActor(std::shared_ptr<Actor> const& actor, glm::mat4 const& mvp, glm::mat3 const& normal);
  // Hands a healthy actor to the droplet batch; false: paintActor must draw it.
  bool batchActor(std::shared_ptr<Actor> const& actor, glm::mat4 const& mvp, glm::mat3 const& normal);
  void skipFromNowOn(std::shared_ptr<Actor> const& actor, const char* why);
  // The view draws nothing until the next successful resize.
  void dropTargets();

  std::unique_ptr<tb::TBBitmap> target;
  glm::vec4 foreground{0.0f};
  glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
  std::list<std::weak_ptr<Actor>> actors;
  glm::mat4 projection{1.0f};
  glm::mat4 view{1.0f};
  glm::mat4 model{0.0f};
  int width = 0;
  int height = 0;
  FrameBufferObject msaa;
  FrameBufferObject resolve;
  glm::vec3 lookat{0.0f};
  float fov;
  bool changed = false;
  bool needsResort = false;
  // Opaque shader droplets of a pass, drawn together.
  std::unique_ptr<DropShaderBatch> batch;
  // Actors that threw or failed set-up: logged once, then left out of the pass.
  std::set<std::weak_ptr<Actor>, std::owner_less<std::weak_ptr<Actor>>> failedActors;
};
