#pragma once
// Level of detail for droplets: a droplet that covers few pixels is drawn with a
// coarser ring mesh. The ring count follows the droplet's size on screen so that
// the silhouette stays within half a pixel of the surface, never below a floor
// that keeps the lobes of the droplet's highest rank round. Coarse meshes are
// shared process-wide through the buffer cache; each droplet keeps its own vertex
// array per ring count, laid out like the vertex buffer of its full mesh.
#include <array>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "render/GLHeaders.h"
#include "render/SphericalHarmonics.h"

class VertexBuffer;

// Largest |Y_lm| over the sphere for each rank 0..3.
inline constexpr std::array<float, 4> kLargestHarmonic = {0.2820948f, 0.4886025f, 0.6307831f, 0.7463527f};

// Fewest rings a droplet of that highest rank is drawn with, whatever its size.
int detailFloor(int highestRank);

// The ring count for a droplet whose surface lies within screenRadius pixels of its
// centre: a count from the ladder of coarse meshes, or fullRings when the ladder
// has no coarser count that is fine enough. A radius that is not finite, or not
// positive, asks for fullRings (the droplet's extent on screen is unknown).
int detailRings(float screenRadius, int highestRank, int fullRings);

// Pixels spanned by a sphere of the given radius at the origin of the space that
// mvp maps to clip space, in a viewport of the given size; infinity when the
// sphere reaches the eye plane (nothing coarser is safe there).
float screenRadius(glm::mat4 const& mvp, float radius, glm::vec2 const& viewport);

// Upper bound of |f| for coefficients whose entry i multiplies a harmonic of rank
// rankOf[i] (entries of rank -1 are unused).
float magnitudeBound(std::array<float, kSphHarmonics> const& re, std::array<float, kSphHarmonics> const& im,
                     std::array<int, kSphHarmonics> const& rankOf);

// Builds the ring mesh of a ring count into new vertex and index buffers.
using RingMeshBuilder = void (*)(int rings, std::shared_ptr<VertexBuffer>& vertices,
                                 std::shared_ptr<VertexBuffer>& indices);

class DropMeshLevels {
 public:
  // kind names the vertex layout in the cache: droplets of one kind share meshes.
  DropMeshLevels(const char* kind, RingMeshBuilder build);
  DropMeshLevels(const DropMeshLevels&) = delete;
  DropMeshLevels& operator=(const DropMeshLevels&) = delete;
  ~DropMeshLevels();

  struct Mesh {
    GLuint vao = 0;
    GLsizei count = 0;  // indices to draw; 0 when nothing could be built
  };
  // The vertex array of the ring count, building the mesh (or taking it from the
  // cache) and the vertex array on first use with the attributes of layout.
  Mesh mesh(int rings, VertexBuffer const& layout);
  // Deletes the vertex arrays (the meshes stay with the cache).
  void release();

 private:
  struct Level {
    int rings = 0;
    GLuint vao = 0;
    GLsizei count = 0;
    std::shared_ptr<VertexBuffer> vertices;
    std::shared_ptr<VertexBuffer> indices;
  };
  Level makeLevel(int rings, VertexBuffer const& layout) const;

  const char* _kind;
  RingMeshBuilder _build;
  std::vector<Level> _levels;
};
