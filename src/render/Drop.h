#pragma once
// A DROPS droplet: the closed surface r(θ, φ) = |f|, f = Σ c_lm·Y_lm over the real
// spherical harmonics of its ranks, coloured by the phase of f. The renderers build
// every GL object in their constructors (so a context must be current) and report a
// failure to build by throwing, which lets MakeDroplet try the next renderer.
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/Actor.h"
#include "render/DropMeshLevels.h"
#include "render/SphericalHarmonics.h"

class ABitmap;

// A renderer whose program, buffers or vertex array could not be built.
class DropletSetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Real and imaginary parts, single precision, sixteen places each.
struct DropCoefficients {
  std::array<float, kSphHarmonics> re{};
  std::array<float, kSphHarmonics> im{};
};

// The mesh one drawing of a droplet uses: its vertex array and indices.
struct DropMeshChoice {
  GLuint vertexArray = 0;
  GLsizei count = 0;
  GLenum indexType = GL_UNSIGNED_INT;
  int rings = 0;
};

// Uniform positions shared by every renderer's parameter list.
enum DropParam : size_t { kMVPMatrix = 0, kNMatrix, kCoefRe, kCoefIm, kPhaseColorTex, kAlpha };

class Drop : public Actor {
 public:
  explicit Drop(std::list<int> const& ranks) : _ranks(ranks) {}
  QV_OBJECT_TAG(Drop, Actor)

  // Sets c_lm. lm outside 0..15 throws std::out_of_range ("<Renderer>::setCoeff invalid
  // harmonic"); a harmonic whose rank the droplet does not show changes no drawing.
  virtual void setCoeff(int lm, double re, double im) = 0;

  std::list<int> const& ranks() const { return _ranks; }

  // On (the default), a droplet that covers few pixels is drawn with a coarser mesh.
  void setAdaptiveDetail(bool on) { _adaptiveDetail = on; }
  // Ring count of the mesh the last drawing used; 0 before the first drawing.
  int drawnRings() const { return _drawnRings; }
  size_t drawnTriangles() const override { return _drawnTriangles; }

  // Deletes the coarse meshes' vertex arrays as well as the actor's own.
  void cleanup() override;

 protected:
  // The six uniforms every renderer starts its parameter list with.
  static ParamList standardParams();
  // Throws DropletSetupError unless setupGL left the actor ready to draw.
  void requireSetUp(const char* renderer) const;
  // Binds the shared phase colour texture to the "phaseColorTex" parameter.
  static void bindPhaseTexture(ParamList& params);
  // The common pass: uniforms from the coefficients, prepareGL and one indexed draw.
  // False when nothing was drawn (not set up, or the program did not validate).
  bool drawPass(ParamList& params, DropCoefficients const& coef, glm::mat4 const& mvp, glm::mat3 const& normal);
  // All coefficients zero: radius 0 everywhere, nothing to rasterise.
  static bool vanishes(DropCoefficients const& coef);
  // The mesh for a droplet of those coefficients seen through dropletMvp (the scene's
  // matrix times the model matrix); records it as drawnRings.
  DropMeshChoice chooseMesh(DropCoefficients const& coef, glm::mat4 const& dropletMvp);
  // Throws std::out_of_range for lm outside 0..15.
  static void checkHarmonic(int lm, const char* renderer);
  // Lets drawPass pick coarser meshes of the same vertex layout: harmonicAtEntry[i]
  // is the harmonic whose coefficient entry i holds (-1 or absent: unused).
  void useDetailLevels(int fullRings, const char* kind, RingMeshBuilder build, std::vector<int> const& harmonicAtEntry);

 private:
  int chooseRings(DropCoefficients const& coef, glm::mat4 const& mvp) const;

  const std::list<int> _ranks;
  std::unique_ptr<DropMeshLevels> _levels;
  std::array<int, kSphHarmonics> _entryRank{};
  int _fullRings = 0;
  int _highestRank = 0;
  bool _adaptiveDetail = true;
  int _drawnRings = 0;
  size_t _drawnTriangles = 0;
};

// Texel i holds the colour of the phase 2π·i/255 − π: 256 RGBA texels, 1 KB.
std::vector<uint8_t> phaseTextureTexels();

// The phase colour texture, built on first call (needs a current context).
std::shared_ptr<ABitmap> get_global_phase_texture();

// The explicit shut-down step, run while the window's context is still current:
// drops the shared phase texture and the cached droplet meshes, so no GL object is
// left for a destructor to delete after the context is gone.
void release_droplet_gl_resources();
