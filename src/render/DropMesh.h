#pragma once
// The unit-sphere ring mesh shared by the three droplet renderers: N latitude rings
// (no vertex on a pole), about 2N·sin θ segments a ring, each ring stored with two
// extra vertices one turn on, stitched into counter-clockwise (outward) triangles.
#include <cstdint>
#include <vector>

struct RingMesh {
  std::vector<float> ringTheta;       // polar angle of each ring
  std::vector<int> segments;          // segment count of each ring
  std::vector<uint32_t> firstVertex;  // index of each ring's first vertex
  std::vector<float> phi;             // azimuth of every vertex
  std::vector<uint32_t> indices;      // three per triangle

  uint32_t vertexCount() const { return static_cast<uint32_t>(phi.size()); }
  // The ring that vertex index v belongs to.
  int ringOf(uint32_t v) const;
};

// rings >= 1; a smaller count throws std::invalid_argument (the caps need a ring).
RingMesh buildRingMesh(int rings);

// Largest segment count among the inner rings (all but the first and last); 0 when none.
int largestInnerSegments(RingMesh const& mesh);
