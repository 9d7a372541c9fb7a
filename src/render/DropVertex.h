#pragma once
// The default droplet renderer: every mesh vertex carries all sixteen harmonics at
// its own direction and at two neighbours (ε further in θ and in φ), so a vertex
// stage generated for the droplet's terms places the vertex at |f| and takes its
// normal from the three displaced points. Mesh and program are shared by rank list.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "render/Drop.h"

// One mesh vertex, 228 bytes: points A, B, C, then the values of Y_lm at A, B, C.
struct Pos3SphHarmVertex {
  float posA[3];
  float posB[3];
  float posC[3];
  float harmonics[kSphHarmonics][3];
};
static_assert(sizeof(Pos3SphHarmVertex) == 228, "Pos3SphHarmVertex is a packed GPU vertex");

class DropVerVertices : public ArrayBuffer<Pos3SphHarmVertex, GL_ARRAY_BUFFER> {
 public:
  explicit DropVerVertices(std::vector<Pos3SphHarmVertex> const& vertices);
  QV_OBJECT_TAG(DropVerVertices, VertexBuffer)
  std::vector<Pos3SphHarmVertex> const& vertices() const { return _elements; }
};

class DropVertex : public Drop {
 public:
  // Throws DropletSetupError when the program cannot be built and
  // std::invalid_argument for a rank above 3.
  DropVertex(int rings, std::list<int> const& ranks);
  QV_OBJECT_TAG(DropVertex, Drop)

  void initGL() override {}
  void paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) override;
  void cleanupGL() override { cleanup(); }
  void setCoeff(int lm, double re, double im) override;

  // Replaces both handles with a new mesh of the given ring count.
  static void make_vertices_indices(int rings, std::shared_ptr<VertexBuffer>& vertices,
                                    std::shared_ptr<VertexBuffer>& indices);
  // The generated vertex stage for the terms (harmonic indices in term order).
  static std::string vertexStageText(std::vector<int> const& terms);
  // The mesh cache key before the buffer names' hashes are added.
  static unsigned meshKey(std::list<int> const& ranks);

  DropCoefficients const& coefficients() const { return _coef; }
  ParamList const& params() const { return _params; }

 private:
  void reportDrawErrors();

  ParamList _params;
  TermSlots _slots;
  DropCoefficients _coef;
};
