#include <gtest/gtest.h>

#include "render/DropShader.h"
#include "render/DropTexture.h"
#include "render/DropVertex.h"

namespace {

std::string between(std::string const& text, std::string const& from, std::string const& to) {
  const size_t begin = text.find(from);
  if (begin == std::string::npos) return "";
  const size_t end = text.find(to, begin + from.size());
  return text.substr(begin, end == std::string::npos ? std::string::npos : end + to.size() - begin);
}

TEST(DropShaderTextTest, VertexRendererRankOne) {
  const std::string text = DropVertex::vertexStageText(selectSphTerms({1}, "test"));
  // The fixed prelude is 347 characters, the fixed body 342.
  EXPECT_EQ(text.find("attribute vec3 S11m;\nattribute vec3 S10;\nattribute vec3 S11p;\n"), 347u);
  EXPECT_EQ(text.size() - text.find("\n  vec3 posR = posA * length(radA);"), 342u);
  EXPECT_EQ(between(text, "  highp vec2 radA", ");\n"),
            "  highp vec2 radA = vec2(\n    coef_re[0].x * S11m.x + coef_re[0].y * S10.x + coef_re[0].z * S11p.x,"
            "\n    coef_im[0].x * S11m.x + coef_im[0].y * S10.x + coef_im[0].z * S11p.x);\n");
  EXPECT_NE(text.find("coef_im[0].z * S11p.z);\n"), std::string::npos);
}

TEST(DropShaderTextTest, VertexRendererBreaksLinesEveryFourTerms) {
  const std::string nine = DropVertex::vertexStageText(selectSphTerms({0, 1, 2}, "test"));
  EXPECT_NE(nine.find("coef_re[0].w * S11p.x + \n    coef_re[1].x * S22m.x"), std::string::npos);
  EXPECT_NE(nine.find(" + \n    coef_re[2].x * S22p.x,"), std::string::npos);

  const std::string a = DropVertex::vertexStageText(selectSphTerms({1, 3}, "test"));
  const std::string b = DropVertex::vertexStageText(selectSphTerms({3, 1}, "test"));
  // Same attributes in harmonic order, different sums.
  const std::string declarations = "attribute vec3 posC;\n";
  EXPECT_EQ(between(a, declarations, "\nvarying"), between(b, declarations, "\nvarying"));
  EXPECT_NE(a.find("coef_re[0].w * S33m.x"), std::string::npos);
  EXPECT_NE(b.find("coef_re[0].x * S33m.x"), std::string::npos);
}

TEST(DropShaderTextTest, ShaderRendererDefinesEachTermsCoefficient) {
  EXPECT_EQ(DropShader::termDefinitions(selectSphTerms({1}, "test")),
            "#define S11m vec2(coef_re[0].x, coef_im[0].x)\n#define S10 vec2(coef_re[0].y, coef_im[0].y)\n"
            "#define S11p vec2(coef_re[0].z, coef_im[0].z)\n");
  const std::string mixed = DropShader::termDefinitions(selectSphTerms({1, 3}, "test"));
  EXPECT_NE(mixed.find("#define S33m vec2(coef_re[0].w, coef_im[0].w)\n"), std::string::npos);
  EXPECT_NE(mixed.find("#define S33p vec2(coef_re[2].y, coef_im[2].y)\n"), std::string::npos);
  const std::string all = DropShader::termDefinitions(selectSphTerms({0, 1, 2, 3}, "test"));
  EXPECT_NE(all.find("#define S22m vec2(coef_re[1].x, coef_im[1].x)\n"), std::string::npos);
  EXPECT_NE(all.find("#define S33p vec2(coef_re[3].w, coef_im[3].w)\n"), std::string::npos);
}

TEST(DropShaderTextTest, TextureRendererReadsCoefficientsAtTheHarmonicIndex) {
  const std::string one = DropTexture::vertexStageText(selectSphTerms({1}, "test"));
  EXPECT_NE(one.find("uniform sampler2D S11m;\nuniform sampler2D S10;\nuniform sampler2D S11p;\n"), std::string::npos);
  EXPECT_EQ(between(one, "  highp vec2 radA", "S11p, posA),"),
            "  highp vec2 radA = vec2(\n    coef_re[0].y * upkf(S11m, posA) + coef_re[0].z * upkf(S10, posA) + "
            "\n    coef_re[0].w * upkf(S11p, posA),");
  const std::string mixed = DropTexture::vertexStageText(selectSphTerms({2, 0}, "test"));
  EXPECT_NE(mixed.find("+ \n    coef_re[2].x * upkf(S22p, posA) + coef_re[0].x * upkf(S00, posA),"), std::string::npos);
  const std::string s20 = DropTexture::vertexStageText(selectSphTerms({2}, "test"));
  EXPECT_NE(s20.find("coef_im[1].z * upkf(S20, posC)"), std::string::npos);
  // Whole texels, unpacked before they are interpolated: never a filtered sample.
  EXPECT_NE(one.find("return dot(texelFetch(sphsamp, at, 0), bit_shift) * (255.0 / 256.0);\n"), std::string::npos);
  EXPECT_EQ(one.find("texture2D(sphsamp"), std::string::npos);
}

}  // namespace
