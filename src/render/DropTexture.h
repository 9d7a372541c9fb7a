#pragma once
// The texture-evaluated droplet renderer: each term's harmonic is tabulated once into
// a packed RGBA texture over (φ, θ), and a vertex stage generated for the rank list
// samples them at each vertex. Every droplet builds its own mesh and textures.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "render/Drop.h"

struct SphericalVertexGLT {
  float posA[2];  // φ, then θ
};
static_assert(sizeof(SphericalVertexGLT) == 8, "SphericalVertexGLT is a packed GPU vertex");

class DropTexVertices : public ArrayBuffer<SphericalVertexGLT, GL_ARRAY_BUFFER> {
 public:
  explicit DropTexVertices(std::vector<SphericalVertexGLT> const& vertices);
  std::vector<SphericalVertexGLT> const& vertices() const { return _elements; }
};

class DropTexture : public Drop {
 public:
  // Throws DropletSetupError when the program cannot be built and
  // std::invalid_argument for a rank above 3.
  DropTexture(int rings, std::list<int> const& ranks);
  QV_OBJECT_TAG(DropTexture, Drop)

  void initGL() override {}
  void paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) override;
  void cleanupGL() override { cleanup(); }
  // Coefficients sit at the harmonic index itself, selected or not.
  void setCoeff(int lm, double re, double im) override;

  // The first parameter of that name; null when there is none.
  std::shared_ptr<ShaderParam> param(std::string const& name) const;
  // One texture per listed term (rows of θ by cols of φ), set on the term's sampler.
  void buildSphTextures(int rows, int cols, int n, int (&terms)[16]);
  // The generated vertex stage for the terms (harmonic indices in term order).
  static std::string vertexStageText(std::vector<int> const& terms);

  DropCoefficients const& coefficients() const { return _coef; }
  ParamList const& params() const { return _params; }

 private:
  ParamList _params;
  DropCoefficients _coef;
};
