#include "render/DropMesh.h"
#include "render/Angles.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using angles::kPi;

void stitchBand(RingMesh const& mesh, int upper, std::vector<uint32_t>& out) {
  const uint32_t p = mesh.firstVertex[static_cast<size_t>(upper)];
  const uint32_t q = mesh.firstVertex[static_cast<size_t>(upper) + 1];
  const uint32_t sp = static_cast<uint32_t>(mesh.segments[static_cast<size_t>(upper)]);
  const uint32_t sq = static_cast<uint32_t>(mesh.segments[static_cast<size_t>(upper) + 1]);
  uint32_t a = 0, b = 0;
  while (a < sp || b < sq) {
    // The ring whose current edge lags in azimuth advances; a tie advances the upper ring.
    const float alpha = mesh.phi[p + a] + mesh.phi[p + a + 1];
    const float beta = mesh.phi[q + b] + mesh.phi[q + b + 1];
    out.push_back(p + a);
    out.push_back(q + b);
    if (alpha > beta) {
      out.push_back(q + b + 1);
      ++b;
    } else {
      out.push_back(p + a + 1);
      ++a;
    }
  }
}

}  // namespace

int RingMesh::ringOf(uint32_t v) const {
  const auto it = std::upper_bound(firstVertex.begin(), firstVertex.end(), v);
  return static_cast<int>(it - firstVertex.begin()) - 1;
}

RingMesh buildRingMesh(int rings) {
  if (rings < 1) throw std::invalid_argument("droplet mesh needs at least one ring");
  RingMesh mesh;
  const float dtheta = static_cast<float>(kPi / (rings + 1.0 / 3.0));
  const float two_n = static_cast<float>(2 * rings);
  for (int i = 0; i < rings; ++i) {
    const float theta = static_cast<float>((i + 2.0 / 3.0) * static_cast<double>(dtheta));
    int s = 3;
    if (i != 0 && i != rings - 1) s = std::max(3, static_cast<int>(std::floor(two_n * std::sin(theta))));
    mesh.ringTheta.push_back(theta);
    mesh.segments.push_back(s);
    mesh.firstVertex.push_back(static_cast<uint32_t>(mesh.phi.size()));
    const float count = static_cast<float>(s);
    for (float j = 0.5f; j <= count + 1.5f; j += 1.0f) mesh.phi.push_back((angles::kTwoPiF * j) / count);
  }
  mesh.indices = {0, 1, 2};
  for (int j = 0; j + 1 < rings; ++j) stitchBand(mesh, j, mesh.indices);
  const uint32_t r = mesh.firstVertex.back();
  mesh.indices.insert(mesh.indices.end(), {r + 2, r + 1, r});
  return mesh;
}

int largestInnerSegments(RingMesh const& mesh) {
  int largest = 0;
  for (size_t i = 1; i + 1 < mesh.segments.size(); ++i) largest = std::max(largest, mesh.segments[i]);
  return largest;
}
