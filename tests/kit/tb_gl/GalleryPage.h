// Helpers for gallery pages: PNG files of toolkit drawing for a person to
// look at, written under gallery/ in the build folder (the tests' working
// directory). A page test derives from GalleryPageTest, parameterised by DPI.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tb_font.h"
#include "tb_renderer_gl.h"

namespace tbgltest {

// Core services on the GL renderer, FreeType fonts "Roboto" and "RobotoMono",
// the program's skin loaded at the DPI of the test parameter.
class GalleryPageTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override;
  void TearDown() override;
  int Dpi() const { return GetParam(); }
  // Face of a registered font at `dp` converted by the skin; null when missing.
  tb::TBFontFace* Font(const char* name, int dp) const;
  // Paints a width x height page with `paint`, writes gallery/<name>_<dpi>.png and
  // compares it with its reference.
  void WritePage(const std::string& name, int width, int height, const std::function<void()>& paint);

  std::unique_ptr<tb::TBRendererGL> renderer;
};

}  // namespace tbgltest
