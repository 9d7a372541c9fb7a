#include <gtest/gtest.h>

#include <glm/gtc/type_ptr.hpp>

#include "GLTestContext.h"
#include "TestActor.h"
#include "render/ABitmap.h"
#include "render/ProgCache.h"
#include "render/ShaderParam.h"

namespace {

TEST(ShaderParamTest, KindsReportTypeCountAndName) {
  struct Case {
    std::shared_ptr<ShaderParam> param;
    GLenum type;
    const char* name;
  } cases[] = {{std::make_shared<ShaderParamFloat>("a"), 0x1406, "ShaderParamFloat"},
               {std::make_shared<ShaderParamVec2>("a"), 0x8B50, "ShaderParamVec2"},
               {std::make_shared<ShaderParamVec3>("a"), 0x8B51, "ShaderParamVec3"},
               {std::make_shared<ShaderParamVec4>("a", 4), 0x8B52, "ShaderParamVec4"},
               {std::make_shared<ShaderParamMat3>("a"), 0x8B5B, "ShaderParamMat3"},
               {std::make_shared<ShaderParamMat4>("a", 2), 0x8B5C, "ShaderParamMat4"},
               {std::make_shared<ShaderParamTex2D>("a"), 0x8B5E, "ShaderParamTex2D"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.param->type(), c.type) << c.name;
    EXPECT_STREQ(c.param->type_name(), c.name);
    EXPECT_EQ(c.param->location(), -1);
    EXPECT_STREQ(c.param->name(), "a");
  }
  EXPECT_EQ(cases[0].param->count(), 1);
  EXPECT_EQ(cases[3].param->count(), 4);
  EXPECT_EQ(cases[5].param->count(), 2);
  EXPECT_TRUE(cases[5].param->is_instance<ShaderParamMat4>());
  EXPECT_FALSE(cases[5].param->is_instance<ShaderParamMat3>());
}

TEST(ShaderParamTest, ValuesStartAtZeroAndSetWritesOneElement) {
  ShaderParamMat4 matrix("m");
  EXPECT_EQ(matrix.value(0), glm::mat4(0.0f)) << "zero, not identity";
  ShaderParamVec4 coef("coef_re", 4);
  coef.set(glm::vec4(1, 2, 3, 4), 2);
  EXPECT_EQ(coef.value(0), glm::vec4(0.0f));
  EXPECT_EQ(coef.value(2), glm::vec4(1, 2, 3, 4));
  EXPECT_EQ(coef.value(3), glm::vec4(0.0f));
}

TEST(ShaderParamTest, BindUploadsEveryElementToTheProgramInUse) {
  QV_REQUIRE_GL();
  const std::string source = R"(// params
#ifdef COMPILEVS
in vec3 position;
uniform mat4 MVPMatrix;
uniform vec4 coef_re[4];
uniform float alpha;
void main() { gl_Position = MVPMatrix * vec4(position, 1.0) + coef_re[0] + coef_re[1] + coef_re[2] + coef_re[3] + vec4(alpha); }
#endif
#ifdef COMPILEFS
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
#endif
)";
  auto actor = std::make_shared<gltest::TestActor>();
  actor->buffers().push_back(std::make_shared<BasicVertices>());
  auto mvp = std::make_shared<ShaderParamMat4>("MVPMatrix");
  auto coef = std::make_shared<ShaderParamVec4>("coef_re", 4);
  auto alpha = std::make_shared<ShaderParamFloat>("alpha");
  auto missing = std::make_shared<ShaderParamVec3>("notInTheShader");
  ParamList params{mvp, coef, alpha, missing};
  actor->setup(params, source);
  ASSERT_TRUE(actor->inited());
  EXPECT_EQ(missing->location(), -1);
  glUseProgram(actor->program());
  glm::mat4 seen(1.0f);
  mvp->bind(0);
  glGetUniformfv(actor->program(), mvp->location(), glm::value_ptr(seen));
  EXPECT_EQ(seen, glm::mat4(0.0f)) << "a new matrix uploads zeros";
  coef->set(glm::vec4(1, 2, 3, 4), 2);
  coef->set(glm::vec4(5, 6, 7, 8), 3);
  coef->bind(0);
  glm::vec4 element;
  glGetUniformfv(actor->program(), glGetUniformLocation(actor->program(), "coef_re[3]"), glm::value_ptr(element));
  EXPECT_EQ(element, glm::vec4(5, 6, 7, 8));
  glGetUniformfv(actor->program(), glGetUniformLocation(actor->program(), "coef_re[2]"), glm::value_ptr(element));
  EXPECT_EQ(element, glm::vec4(1, 2, 3, 4));
  alpha->set(0.25f, 0);
  alpha->bind(0);
  float a = 0;
  glGetUniformfv(actor->program(), alpha->location(), &a);
  EXPECT_FLOAT_EQ(a, 0.25f);
  gltest::LogCapture log;
  missing->bind(0);
  EXPECT_EQ(log.Text(), "") << "an inactive uniform is ignored quietly";
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ShaderParamTest, SamplerBindsItsBitmapOnTheGivenUnit) {
  QV_REQUIRE_GL();
  const unsigned char texel[4] = {1, 2, 3, 4};
  auto bitmap = std::make_shared<ABitmap>(texel, 1, 1);
  ShaderParamTex2D sampler("tex");
  sampler.set(bitmap, 0);
  sampler.bind(3);  // location -1: the uniform upload is ignored, the binding happens
  GLint active = 0, bound = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(active, GL_TEXTURE0 + 3);
  EXPECT_EQ(static_cast<GLuint>(bound), bitmap->textureId());
  glActiveTexture(GL_TEXTURE0);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ShaderParamTest, ProgramCacheTagsTextsAndLogsLookups) {
  gltest::LogLevel level(INFO2);
  ProgCache cache;
  uint64_t tag = 0;
  {
    gltest::LogCapture log;
    EXPECT_FALSE(cache.lookup("some program text", tag));
    EXPECT_NE(log.Text().find(" no such tag: " + std::to_string(tag)), std::string::npos);
  }
  EXPECT_EQ(tag, std::hash<std::string>{}("some program text") + 1u);
  cache.store(tag, 42);
  uint64_t again = 0;
  gltest::LogCapture log;
  EXPECT_TRUE(cache.lookup("some program text", again));
  EXPECT_EQ(again, tag);
  EXPECT_EQ(cache.get(tag), 42u);
  EXPECT_NE(log.Text().find("found a  tag: " + std::to_string(tag)), std::string::npos);
  uint64_t empty = 0;
  EXPECT_FALSE(cache.lookup("", empty));
  EXPECT_EQ(empty, std::hash<std::string>{}("") + 1u);
}

TEST(ShaderParamTest, ContractViolationsStopTheProgram) {
#ifdef NDEBUG
  GTEST_SKIP() << "assertions are compiled out";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ShaderParamMat4 matrix("m");
  EXPECT_DEATH(matrix.set(glm::vec4(1.0f), 0), "set");
  ShaderParamTex2D sampler("tex");
  EXPECT_DEATH(sampler.bind(1), "tb");
  ProgCache cache;
  cache.store(7, 1);
  EXPECT_DEATH(cache.store(7, 2), "_progs.count\\(tag\\)");
  EXPECT_DEATH(cache.get(8), "_progs.count\\(tag\\)");
#endif
}

}  // namespace
