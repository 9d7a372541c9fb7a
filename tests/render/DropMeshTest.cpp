#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <glm/glm.hpp>

#include "render/DropMesh.h"
#include "render/DropShader.h"
#include "render/DropTexture.h"
#include "render/DropVertex.h"

namespace {

std::vector<uint32_t> triangle(RingMesh const& mesh, size_t t) {
  return {mesh.indices[3 * t], mesh.indices[3 * t + 1], mesh.indices[3 * t + 2]};
}

glm::vec3 unitPoint(RingMesh const& mesh, uint32_t v) {
  const float theta = mesh.ringTheta[static_cast<size_t>(mesh.ringOf(v))];
  const float phi = mesh.phi[v];
  return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

TEST(DropMeshTest, FiftyRings) {
  const RingMesh mesh = buildRingMesh(50);
  EXPECT_EQ(mesh.vertexCount(), 3278u);
  EXPECT_EQ(mesh.indices.size(), 19056u);
  const int half[] = {3,  10, 16, 22, 28, 34, 40, 46, 51, 56, 61, 66, 71,
                      75, 79, 82, 86, 89, 91, 94, 96, 97, 98, 99, 99};
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(mesh.segments[static_cast<size_t>(i)], half[i]) << i;
    EXPECT_EQ(mesh.segments[static_cast<size_t>(49 - i)], half[i]) << 49 - i;
  }
  const std::vector<std::vector<uint32_t>> first = {{0, 1, 2}, {0, 5, 6}, {0, 6, 7}, {0, 7, 8}};
  for (size_t t = 0; t < first.size(); ++t) EXPECT_EQ(triangle(mesh, t), first[t]) << t;
  EXPECT_EQ(triangle(mesh, 6351), (std::vector<uint32_t>{3275, 3274, 3273}));
  uint32_t highest = 0;
  for (const uint32_t i : mesh.indices) highest = std::max(highest, i);
  EXPECT_EQ(highest, 3276u);
  EXPECT_EQ(largestInnerSegments(mesh), 99);
  EXPECT_FLOAT_EQ(mesh.ringTheta[0], 0.0416104980f);
  EXPECT_FLOAT_EQ(mesh.ringTheta[49], 3.09998226f);
}

TEST(DropMeshTest, SmallRingCounts) {
  struct Case {
    int rings;
    uint32_t vertices;
    std::vector<uint32_t> indices;  // empty: only the count is checked
    size_t index_count;
  };
  const Case cases[] = {
      {1, 5, {0, 1, 2, 2, 1, 0}, 6},
      {2, 10, {0, 1, 2, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 8, 7, 6, 5}, 24},
      {3, 18, {}, 60},
  };
  for (auto const& c : cases) {
    const RingMesh mesh = buildRingMesh(c.rings);
    EXPECT_EQ(mesh.vertexCount(), c.vertices) << c.rings;
    EXPECT_EQ(mesh.indices.size(), c.index_count) << c.rings;
    if (!c.indices.empty()) {
      EXPECT_EQ(mesh.indices, c.indices) << c.rings;
    }
  }
  const RingMesh three = buildRingMesh(3);
  EXPECT_EQ(three.segments[1], 6);
  EXPECT_FLOAT_EQ(three.ringTheta[1], static_cast<float>(M_PI / 2));
  EXPECT_THROW(buildRingMesh(0), std::invalid_argument);
}

TEST(DropMeshTest, EveryTriangleFacesOutward) {
  // One ring is flat: its two caps face up and down.
  const RingMesh flat = buildRingMesh(1);
  const glm::vec3 a = unitPoint(flat, 0), b = unitPoint(flat, 1), c = unitPoint(flat, 2);
  EXPECT_GT(glm::cross(b - a, c - a).z, 0.0f);
  EXPECT_EQ(triangle(flat, 1), (std::vector<uint32_t>{2, 1, 0}));
  for (const int rings : {2, 3, 7, 50}) {
    const RingMesh mesh = buildRingMesh(rings);
    const size_t triangles = mesh.indices.size() / 3;
    int sum_s = 0;
    for (const int s : mesh.segments) sum_s += s;
    EXPECT_EQ(static_cast<int>(triangles), 2 * sum_s - 4) << rings;
    for (size_t t = 0; t < triangles; ++t) {
      const std::vector<uint32_t> tri = triangle(mesh, t);
      const glm::vec3 a = unitPoint(mesh, tri[0]), b = unitPoint(mesh, tri[1]), c = unitPoint(mesh, tri[2]);
      const float outward = glm::dot(glm::cross(b - a, c - a), a + b + c);
      EXPECT_GT(outward, 0.0f) << "rings " << rings << " triangle " << t;
    }
  }
}

TEST(DropMeshTest, VertexMeshCarriesHarmonicTriples) {
  std::shared_ptr<VertexBuffer> vertices, indices;
  DropVertex::make_vertices_indices(50, vertices, indices);
  ASSERT_TRUE(vertices->is_instance<DropVerVertices>());
  EXPECT_EQ(vertices->type_name(), std::string("DropVerVertices"));
  EXPECT_EQ(vertices->bufferCount(), 3278u);
  EXPECT_EQ(vertices->bufferSize(), 228 * 3278);
  EXPECT_EQ(vertices->stride(), 228);
  EXPECT_EQ(indices->bufferCount(), 19056u);
  EXPECT_EQ(indices->bufferSize(), 76224);
  ASSERT_EQ(vertices->attribs().size(), 3u);
  EXPECT_STREQ(vertices->attribs()[2].name(), "posC");

  const RingMesh mesh = buildRingMesh(50);
  auto const& list = static_cast<DropVerVertices&>(*vertices).vertices();
  for (uint32_t v = 0; v < list.size(); v += 37) {
    for (int point = 0; point < 3; ++point) EXPECT_EQ(list[v].harmonics[0][point], 0.282094777f);
    const float ct = std::cos(mesh.ringTheta[static_cast<size_t>(mesh.ringOf(v))]);
    EXPECT_EQ(list[v].harmonics[2][0], 0.488602519f * ct) << v;
    // B lies further from the north pole than A, C further on in azimuth.
    EXPECT_LT(list[v].posB[2], list[v].posA[2]);
    EXPECT_EQ(list[v].posC[2], list[v].posA[2]);
  }
  vertices->clear();
  EXPECT_EQ(vertices->bufferCount(), 0u);
  EXPECT_EQ(vertices->bufferSize(), 0);
}

TEST(DropMeshTest, AnglePairMeshesOfTheOtherRenderers) {
  std::shared_ptr<VertexBuffer> vertices, indices;
  DropShader::make_vertices_indices(50, vertices, indices);
  EXPECT_EQ(vertices->stride(), 8);
  EXPECT_EQ(vertices->bufferSize(), 26224);
  EXPECT_EQ(indices->bufferCount(), 19056u);
  auto const& list = static_cast<PhiThetaVertices&>(*vertices).vertices();
  // The first ring's five vertices: azimuths 1/6, 1/2, 5/6, 7/6, 3/2 of a turn.
  const double turns[] = {1.0 / 6, 0.5, 5.0 / 6, 7.0 / 6, 1.5};
  for (int k = 0; k < 5; ++k) {
    EXPECT_NEAR(list[static_cast<size_t>(k)].phi / (2 * M_PI), turns[k], 1e-6) << k;
    EXPECT_FLOAT_EQ(list[static_cast<size_t>(k)].theta, 0.0416104980f);
  }
}

}  // namespace
