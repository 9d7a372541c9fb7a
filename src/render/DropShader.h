#pragma once
// The shader-evaluated droplet renderer: a mesh of bare (φ, θ) pairs, and
// "DropS.glsl" evaluates the harmonics whose term names the generated definitions
// in front of it name. Mesh and program are shared by rank list.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "render/Drop.h"

struct PhiThetaVertex {
  float phi;
  float theta;
};
static_assert(sizeof(PhiThetaVertex) == 8, "PhiThetaVertex is a packed GPU vertex");

class PhiThetaVertices : public ArrayBuffer<PhiThetaVertex, GL_ARRAY_BUFFER> {
 public:
  explicit PhiThetaVertices(std::vector<PhiThetaVertex> const& vertices);
  std::vector<PhiThetaVertex> const& vertices() const { return _elements; }
};

class DropShader : public Drop {
 public:
  // Throws DropletSetupError when the program cannot be built and
  // std::invalid_argument for a rank above 3.
  DropShader(int rings, std::list<int> const& ranks);
  QV_OBJECT_TAG(DropShader, Drop)

  void initGL() override {}
  void paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) override;
  void cleanupGL() override { cleanup(); }
  void setCoeff(int lm, double re, double im) override;

  static void make_vertices_indices(int rings, std::shared_ptr<VertexBuffer>& vertices,
                                    std::shared_ptr<VertexBuffer>& indices);
  // One "#define <term> vec2(coef_re[e].c, coef_im[e].c)" line per term, in term order.
  static std::string termDefinitions(std::vector<int> const& terms);
  static unsigned meshKey(std::list<int> const& ranks);

  DropCoefficients const& coefficients() const { return _coef; }
  ParamList const& params() const { return _params; }

 private:
  ParamList _params;
  TermSlots _slots;
  DropCoefficients _coef;
};
