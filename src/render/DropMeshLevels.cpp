#include "render/DropMeshLevels.h"
#include "render/Angles.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "render/Actor.h"
#include "render/GLError.h"
#include "render/VertexBuffer.h"
#include "tb/tb_id.h"

namespace {

using angles::kPi;

// Coarse ring counts, about 15 % apart, so a droplet that grows or shrinks steps
// through few meshes and each stays cached.
constexpr int kLadder[] = {8, 10, 12, 14, 16, 18, 20, 23, 26, 30, 34, 40, 45};

// Largest distance, in pixels, between the drawn silhouette and the surface.
constexpr double kSilhouetteTolerance = 0.5;

// How much tighter than the droplet as a whole its lobes curve, by highest rank.
constexpr double kLobeCurvature[4] = {1.0, 2.0, 2.5, 3.0};

unsigned levelKey(const char* kind, int rings, const char* part) {
  return tb::TBGetHash((std::string("DropMeshLevel/") + kind + "/" + std::to_string(rings) + part).c_str());
}

float rowLength(glm::mat4 const& m, int row) {
  return std::sqrt(m[0][row] * m[0][row] + m[1][row] * m[1][row] + m[2][row] * m[2][row]);
}

}  // namespace

int detailFloor(int highestRank) {
  static constexpr int kFloors[4] = {8, 10, 12, 16};
  return kFloors[std::clamp(highestRank, 0, 3)];
}

int detailRings(float screenRadius, int highestRank, int fullRings) {
  if (!std::isfinite(screenRadius) || screenRadius <= 0.0f) return fullRings;
  // A lobe of curvature radius r = R/k drawn with steps of π/N in θ departs from its
  // chord by about k·R·(π/N)²/8; keep that within the tolerance.
  const double curvature = kLobeCurvature[std::clamp(highestRank, 0, 3)];
  const double needed = kPi * std::sqrt(curvature * screenRadius / (8.0 * kSilhouetteTolerance));
  const int wanted = std::max(detailFloor(highestRank), static_cast<int>(std::ceil(needed)));
  for (const int rings : kLadder)
    if (rings >= wanted) return std::min(rings, fullRings);
  return fullRings;
}

float screenRadius(glm::mat4 const& mvp, float radius, glm::vec2 const& viewport) {
  // The sphere's nearest w bounds the perspective division from below.
  const float nearestW = mvp[3][3] - radius * rowLength(mvp, 3);
  if (!(nearestW > 1e-6f)) return std::numeric_limits<float>::infinity();
  const float across = std::max(rowLength(mvp, 0) * viewport.x, rowLength(mvp, 1) * viewport.y) * 0.5f;
  return radius * across / nearestW;
}

float magnitudeBound(std::array<float, kSphHarmonics> const& re, std::array<float, kSphHarmonics> const& im,
                     std::array<int, kSphHarmonics> const& rankOf) {
  float bound = 0.0f;
  for (size_t i = 0; i < re.size(); ++i) {
    const int rank = rankOf[i];
    if (rank < 0 || rank > 3) continue;
    bound += std::hypot(re[i], im[i]) * kLargestHarmonic[static_cast<size_t>(rank)];
  }
  return bound;
}

DropMeshLevels::DropMeshLevels(const char* kind, RingMeshBuilder build) : _kind(kind), _build(build) {}

DropMeshLevels::~DropMeshLevels() { release(); }

void DropMeshLevels::release() {
  for (Level& level : _levels)
    if (level.vao != 0 && gl_has_context()) GL_CHECK(glDeleteVertexArrays(1, &level.vao));
  _levels.clear();
}

DropMeshLevels::Mesh DropMeshLevels::mesh(int rings, VertexBuffer const& layout) {
  auto found = std::find_if(_levels.begin(), _levels.end(), [rings](Level const& l) { return l.rings == rings; });
  if (found == _levels.end()) {
    _levels.push_back(makeLevel(rings, layout));
    found = std::prev(_levels.end());
  }
  if (found->vao == 0) return {};
  return {found->vao, found->count};
}

DropMeshLevels::Level DropMeshLevels::makeLevel(int rings, VertexBuffer const& layout) const {
  Level level;
  level.rings = rings;
  const unsigned vertex_key = levelKey(_kind, rings, "v");
  const unsigned index_key = levelKey(_kind, rings, "i");
  if (!Actor::get_buffer_cache(vertex_key, level.vertices) || !Actor::get_buffer_cache(index_key, level.indices)) {
    _build(rings, level.vertices, level.indices);
    Actor::add_buffer_cache(vertex_key, level.vertices);
    Actor::add_buffer_cache(index_key, level.indices);
  }
  GL_CHECK(glGenVertexArrays(1, &level.vao));
  if (level.vao == 0) return level;
  GL_CHECK(glBindVertexArray(level.vao));
  for (VertexBuffer* buffer : {level.vertices.get(), level.indices.get()}) {
    if (buffer->bufferId() == 0) {
      GL_CHECK(glGenBuffers(1, &buffer->bufferId()));
      buffer->upload();
    }
    GL_CHECK(glBindBuffer(buffer->bufferType(), buffer->bufferId()));
  }
  // The attribute locations are the program's, recorded on the full mesh's buffer.
  GL_CHECK(glBindBuffer(GL_ARRAY_BUFFER, level.vertices->bufferId()));
  for (auto const& attrib : layout.attribs()) {
    if (attrib.location < 0) continue;
    const GLuint location = static_cast<GLuint>(attrib.location);
    GL_CHECK(glEnableVertexAttribArray(location));
    GL_CHECK(
        glVertexAttribPointer(location, attrib.size, attrib.type, attrib.normalized, layout.stride(), attrib.offset));
  }
  level.count = static_cast<GLsizei>(level.indices->bufferCount());
  return level;
}
