#pragma once
// The shader-evaluated droplet renderer: a mesh of bare (φ, θ) pairs, and
// "DropS.glsl" evaluates the harmonics whose term names the generated definitions
// in front of it name. Mesh and program are shared by rank list.
#include <array>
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

class DropShaderInstanced;

// One droplet's share of an instanced draw: the program and mesh it needs and the
// thirteen texels it reads (matrix columns, coefficients, opacity).
struct DropShaderInstance {
  static constexpr size_t kTexels = 13;
  DropShaderInstanced* drawer = nullptr;
  DropMeshChoice mesh;
  std::array<glm::vec4, kTexels> texels{};
};

class DropShader : public Drop {
 public:
  // Throws DropletSetupError when the program cannot be built and
  // std::invalid_argument for a rank above 3.
  DropShader(int rings, std::list<int> const& ranks);
  ~DropShader() override;
  QV_OBJECT_TAG(DropShader, Drop)

  void initGL() override {}
  void paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) override;
  void cleanupGL() override { cleanup(); }
  // Also drops the instanced program's vertex array.
  void cleanup() override;
  void setCoeff(int lm, double re, double im) override;

  static void make_vertices_indices(int rings, std::shared_ptr<VertexBuffer>& vertices,
                                    std::shared_ptr<VertexBuffer>& indices);
  // One "#define <term> vec2(coef_re[e].c, coef_im[e].c)" line per term, in term order.
  static std::string termDefinitions(std::vector<int> const& terms);
  static unsigned meshKey(std::list<int> const& ranks);

  // On (the default), an opaque droplet may be drawn together with others of its
  // ranks in one instanced draw (DropShaderBatch).
  void setInstanced(bool on) { _instancing = on; }
  // This frame's instance for a batch; false when the droplet must be drawn alone
  // (instancing off or unavailable) or draws nothing. The matrices are kept in the
  // parameters as a drawing of its own would.
  bool instance(glm::mat4 const& mvp, glm::mat3 const& normal, DropShaderInstance& out);

  DropCoefficients const& coefficients() const { return _coef; }
  ParamList const& params() const { return _params; }

 private:
  ParamList _params;
  TermSlots _slots;
  DropCoefficients _coef;
  std::string _source;
  bool _instancing = true;
  std::unique_ptr<DropShaderInstanced> _instanced;
};
