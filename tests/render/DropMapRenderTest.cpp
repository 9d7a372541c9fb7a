// One picture per layout, separation and interface scale, rendered through a Field
// with the real droplet renderers under the layout's shipped default camera, at the
// size of the main window's view, written under the build folder and compared with
// its reference.
#include <cmath>
#include <tuple>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unsupported/Eigen/KroneckerProduct>

#include "DropMapTestSupport.h"
#include "FieldImage.h"
#include "math/OperatorTables.h"
#include "support/ReferenceImage.h"
#include "tb/tb_system.h"
#include "tb_gl/tb_renderer_gl.h"

namespace {

using M = Eigen::MatrixXcd;
using cd = std::complex<double>;
using fieldtest::FieldImage;

using dropmaptest::kron;

// A state with magnetization, bilinear and (for three spins) trilinear terms.
M exampleOperator(unsigned spins) {
  if (spins == 1) return 0.7 * Ix() + 0.4 * Iy() + 0.5 * Iz() + 0.3 * E2();
  if (spins == 2)
    return kron(Ix(), E2()) + 0.6 * kron(E2(), Iz()) + 0.6 * kron(Iy(), Iz()) + 0.25 * kron(Ip(), Im()) +
           0.25 * kron(Im(), Ip()) + 0.6 * E4();
  return kron(Ix(), E2(), E2()) + 0.7 * kron(E2(), Iz(), E2()) + 0.5 * kron(E2(), E2(), Iy()) +
         1.4 * kron(Iz(), Ix(), E2()) + 1.2 * kron(E2(), Iy(), Iy()) + 1.2 * kron(Ix(), Iy(), Iz()) +
         0.5 * kron(Ip(), Ip(), Ip()) + 0.5 * kron(Im(), Im(), Im()) + 0.3 * E8();
}

class DropMapRenderTest : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(DropMapRenderTest, PictureShowsDropletsOnTheSpins) {
  QV_REQUIRE_GL();
  const auto [layout, separation, dpi] = GetParam();
  const int savedDpi = tb::TBSystem::GetDPI();
  tb::TBSystem::SetDPI(dpi);
  dropmaptest::resetDropsPrefs();
  g_prefs.SetValue("Current Separation", separation, false);
  g_prefs.SetValue("Current Layout", layout, false);
  g_prefs.SetValue("Show Id Droplet", separation == 0, false);
  g_prefs.SetValue("Extra Droplet Labels", true, false);
  g_prefs.SetValue("MSAA", 4, false);
  tb::TBRendererGL renderer;
  tb::TBRenderer* const saved = tb::g_renderer;
  tb::g_renderer = &renderer;
  {
    const unsigned spins = layout == 1 ? 1 : layout == 2 ? 2 : 3;
    Simulation sim(spins);
    for (unsigned i = 0; i < spins; ++i)
      for (unsigned j = i + 1; j < spins; ++j) sim.setJCoupling(i, j, 4.0 + 6.0 * (i + j));
    Field field;
    field.set_bg(glm::vec4(0.08f, 0.08f, 0.1f, 1.0f));
    field.set_fg(glm::vec4(0.92f, 0.92f, 0.92f, 1.0f));
    // The main window's view at its default size, less the menu bar and sequence strip.
    const int width = 1280, height = dpi == 96 ? 705 : 610;
    dropmaptest::ShippedCamera(layout).lookThrough(field);
    field.resizeGL(width, height);
    {
      auto map = std::make_shared<DropMapRuRU>(field, sim);
      const M op = exampleOperator(spins);
      map->updateDisplay(sim, &op, false);
      ASSERT_EQ(map->layout(), layout);
      field.paintGL();
      const FieldImage image = FieldImage::read(field);
      const std::string name = "dropmap/layout" + std::to_string(layout) + "_sep" + std::to_string(separation) + "_" +
                               std::to_string(dpi) + "dpi";
      EXPECT_GT(image.litCount(), width * height / 80);
      EXPECT_MATCHES_REFERENCE(image.picture(), name);
    }
    field.releaseGL();
  }
  tb::g_renderer = saved;
  tb::TBSystem::SetDPI(savedDpi);
  dropmaptest::resetDropsPrefs();
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

std::vector<std::tuple<int, int, int>> everyLayoutAndSeparation() {
  std::vector<std::tuple<int, int, int>> cases;
  for (const int dpi : {96, 192})
    for (int layout = 1; layout <= 4; ++layout)
      for (int separation = 0; separation <= 6; ++separation) cases.emplace_back(layout, separation, dpi);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AllPictures, DropMapRenderTest, ::testing::ValuesIn(everyLayoutAndSeparation()),
                         [](auto const& info) {
                           return "layout" + std::to_string(std::get<0>(info.param)) + "_sep" +
                                  std::to_string(std::get<1>(info.param)) + "_" +
                                  std::to_string(std::get<2>(info.param)) + "dpi";
                         });

}  // namespace
