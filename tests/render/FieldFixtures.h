#pragma once
// Actors for scene view tests: one with a fixed distance and opacity for the draw
// order, one that records what the view hands it, one that throws.
#include <stdexcept>
#include <string>
#include <vector>

#include "TestActor.h"

namespace fieldtest {

class PlacedActor : public gltest::TestActor {
 public:
  PlacedActor(float distance, bool transparent, int id) : _distance(distance), _transparent(transparent), _id(id) {}
  QV_OBJECT_TAG(PlacedActor, TestActor)
  float getEyeDistance(glm::mat4 const&) const override { return _distance; }
  bool isTransparent() const override { return _transparent; }
  int id() const { return _id; }

 private:
  float _distance;
  bool _transparent;
  int _id;
};

// Counts its calls; optionally throws from initGL or paintGL, or fails its set-up.
class ScriptedActor : public gltest::TestActor {
 public:
  enum class Throw { Never, InInit, InPaint, FailSetUp };
  explicit ScriptedActor(Throw when = Throw::Never) : _when(when) {}
  QV_OBJECT_TAG(ScriptedActor, TestActor)
  void initGL() override {
    ++inits;
    if (_when == Throw::InInit) throw std::runtime_error("init broke");
    if (_when == Throw::FailSetUp) {
      ParamList none;
      setup(none, "#ifdef COMPILEVS\nnot a shader\n#endif\n");
      return;
    }
    _inited = true;
  }
  void paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) override {
    ++paints;
    lastMvp = mvp;
    lastNormal = normal;
    if (_when == Throw::InPaint) throw std::runtime_error("paint broke");
  }
  int inits = 0;
  int paints = 0;
  glm::mat4 lastMvp{0.0f};
  glm::mat3 lastNormal{0.0f};

 private:
  Throw _when;
};

}  // namespace fieldtest
