#include <cmath>

#include "render/DropMesh.h"
#include "render/DropVertex.h"

namespace {

// 0.01 degree: near enough for a tangent, far enough for single precision.
constexpr float kEpsilon = 0.000174532921f;

void storePoint(float (&to)[3], float x, float y, float z) {
  to[0] = x;
  to[1] = y;
  to[2] = z;
}

}  // namespace

DropVerVertices::DropVerVertices(std::vector<Pos3SphHarmVertex> const& vertices) : ArrayBuffer(vertices) {
  addAttrib("posA", 3, GL_FLOAT, GL_FALSE, attrib_offset(0));
  addAttrib("posB", 3, GL_FLOAT, GL_FALSE, attrib_offset(12));
  addAttrib("posC", 3, GL_FLOAT, GL_FALSE, attrib_offset(24));
}

void DropVertex::make_vertices_indices(int rings, std::shared_ptr<VertexBuffer>& vertices,
                                       std::shared_ptr<VertexBuffer>& indices) {
  const RingMesh mesh = buildRingMesh(rings);
  const SphFactors factors = sphFactors();
  std::vector<Pos3SphHarmVertex> list(mesh.vertexCount());
  for (size_t i = 0; i < mesh.segments.size(); ++i) {
    const float theta = mesh.ringTheta[i];
    const float st = std::sin(theta), ct = std::cos(theta);
    const float ste = std::sin(theta + kEpsilon), cte = std::cos(theta + kEpsilon);
    const uint32_t end = i + 1 < mesh.firstVertex.size() ? mesh.firstVertex[i + 1] : mesh.vertexCount();
    for (uint32_t v = mesh.firstVertex[i]; v < end; ++v) {
      const float phi = mesh.phi[v];
      const float sp = std::sin(phi), cp = std::cos(phi);
      const float spe = std::sin(phi + kEpsilon), cpe = std::cos(phi + kEpsilon);
      Pos3SphHarmVertex& out = list[v];
      storePoint(out.posA, st * cp, st * sp, ct);
      storePoint(out.posB, ste * cp, ste * sp, cte);
      storePoint(out.posC, st * cpe, st * spe, ct);
      const float* points[3] = {out.posA, out.posB, out.posC};
      for (int point = 0; point < 3; ++point) {
        float values[kSphHarmonics];
        evalSphHarmonics(points[point][0], points[point][1], points[point][2], factors, values);
        for (int lm = 0; lm < kSphHarmonics; ++lm) out.harmonics[lm][point] = values[lm];
      }
    }
  }
  vertices = std::make_shared<DropVerVertices>(list);
  indices = std::make_shared<IndexBuffer32>(mesh.indices);
}
