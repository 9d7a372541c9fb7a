#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "GLTestContext.h"
#include "foundation/debugx.h"
#include "TestActor.h"
#include "render/ABitmap.h"

namespace {

using gltest::LogCapture;
using gltest::TestActor;

std::shared_ptr<TestActor> actorAt(glm::vec3 position, float alpha = 1.0f) {
  auto actor = std::make_shared<TestActor>();
  actor->setModel(glm::translate(glm::mat4(1.0f), position));
  actor->setAlpha(alpha);
  return actor;
}

std::shared_ptr<TestActor> triangleActor() {
  auto actor = std::make_shared<TestActor>();
  const glm::vec4 white(1.0f);
  const glm::vec3 n(0, 0, 1);
  actor->buffers().push_back(std::make_shared<BasicVertices>(
      std::vector<BasicVertex>{BasicVertex({-1, -1, 0}, white, n, {0, 0}), BasicVertex({1, -1, 0}, white, n, {1, 0}),
                               BasicVertex({0, 1, 0}, white, n, {0, 1})}));
  actor->buffers().push_back(std::make_shared<IndexBuffer16>(std::vector<uint16_t>{0, 1, 2}));
  return actor;
}

ParamList mvpOnly() { return ParamList{std::make_shared<ShaderParamMat4>("MVPMatrix")}; }

// Each test gets programs of its own: the cache is process-wide.
std::string uniqueSource(const char* tag) { return std::string("// ") + tag + "\n" + gltest::kFlatSource; }

TEST(ActorTest, NewActorHasTheDocumentedDefaults) {
  TestActor actor;
  EXPECT_FALSE(actor.inited());
  EXPECT_FLOAT_EQ(actor.getAlpha(), 1.0f);
  EXPECT_FALSE(actor.isTransparent());
  EXPECT_EQ(actor.getModel(), glm::mat4(1.0f));
  EXPECT_TRUE(actor.buffers().empty());
  EXPECT_STREQ(actor.type_name(), "TestActor");
  EXPECT_TRUE(actor.is_instance<Actor>());
  actor.cleanup();  // never set up: nothing to release
  EXPECT_FALSE(actor.inited());
}

TEST(ActorTest, TransparencyThreshold) {
  struct Case {
    float alpha;
    bool transparent;
  } cases[] = {
      {1.0f, false}, {0.999f, false}, {0.9989f, true}, {0.8f, true}, {std::numeric_limits<float>::quiet_NaN(), false},
      {2.0f, false}, {-1.0f, true}};
  for (const Case& c : cases) {
    TestActor actor;
    actor.setAlpha(c.alpha);
    EXPECT_EQ(actor.isTransparent(), c.transparent) << c.alpha;
  }
}

TEST(ActorTest, EyeDistanceIsTheLengthOfTheModelViewTranslation) {
  const glm::mat4 identity(1.0f);
  EXPECT_FLOAT_EQ(actorAt({3, 4, 0})->getEyeDistance(identity), 5.0f);
  EXPECT_FLOAT_EQ(actorAt({0, 0, -7})->getEyeDistance(identity), actorAt({0, 0, 7})->getEyeDistance(identity));
  const glm::mat4 view = glm::translate(identity, glm::vec3(0, 0, -10));
  EXPECT_FLOAT_EQ(actorAt({0, 0, 0})->getEyeDistance(view), 10.0f);
  EXPECT_FLOAT_EQ(actorAt({0, 0, 10})->getEyeDistance(view), 0.0f);
}

TEST(ActorTest, DrawOrderPutsOpaqueNearFirstThenTransparentFarFirst) {
  const glm::mat4 view(1.0f);
  const ActorComp before(view);
  auto opaqueFar = actorAt({0, 0, 9});
  auto opaqueNear = actorAt({0, 0, 2});
  auto opaqueFive = actorAt({0, 0, 5});
  auto clearNear = actorAt({0, 0, 1}, 0.5f);
  auto clearTwo = actorAt({0, 0, 2}, 0.5f);
  auto clearFive = actorAt({0, 0, 5}, 0.5f);
  using W = std::weak_ptr<Actor>;
  EXPECT_TRUE(before(W(opaqueFar), W(clearNear)));
  EXPECT_FALSE(before(W(clearNear), W(opaqueFar)));
  EXPECT_TRUE(before(W(clearFive), W(clearTwo)));
  EXPECT_FALSE(before(W(clearTwo), W(clearFive)));
  EXPECT_TRUE(before(W(opaqueNear), W(opaqueFive)));
  EXPECT_FALSE(before(W(opaqueFive), W(opaqueNear)));
  auto twin = actorAt({0, 0, 2});
  EXPECT_FALSE(before(W(opaqueNear), W(twin)));
  EXPECT_FALSE(before(W(twin), W(opaqueNear)));
}

TEST(ActorTest, ExpiredReferencesCompareByOwner) {
  const glm::mat4 view(1.0f);
  const ActorComp before(view);
  auto live = actorAt({0, 0, 1});
  std::weak_ptr<Actor> expired;
  {
    auto gone = actorAt({0, 0, 3});
    expired = gone;
  }
  const std::weak_ptr<Actor> alive = live;
  EXPECT_NE(before(alive, expired), before(expired, alive));
  const std::weak_ptr<Actor> emptyA, emptyB;
  EXPECT_FALSE(before(emptyA, emptyB));
  EXPECT_FALSE(before(emptyB, emptyA));
}

TEST(ActorTest, SameProgramTextSharesOneProgram) {
  QV_REQUIRE_GL();
  const std::string source = uniqueSource("shared");
  auto first = triangleActor();
  auto second = triangleActor();
  ParamList p1 = mvpOnly(), p2 = mvpOnly();
  first->setup(p1, source);
  ASSERT_TRUE(first->inited());
  const auto& attribs = first->buffers()[0]->attribs();
  EXPECT_EQ(attribs[0].location, 0);
  EXPECT_EQ(attribs[3].location, 3) << "bound to the running index even if unused";
  {
    gltest::LogLevel level(INFO2);
    LogCapture log;
    second->setup(p2, source);
    const std::string text = log.Text();
    EXPECT_NE(text.find("found a  tag: "), std::string::npos) << text;
    EXPECT_EQ(text.find("Shader compile"), std::string::npos);
  }
  ASSERT_TRUE(second->inited());
  EXPECT_EQ(first->program(), second->program());
  EXPECT_NE(first->vertexArray(), second->vertexArray());
  const auto& cached = second->buffers()[0]->attribs();
  EXPECT_EQ(cached[0].location, 0) << "the location the first set-up bound";
  EXPECT_EQ(cached[1].location, -1) << "an attribute the program dropped";

  // Another parameter order is another text and another program.
  auto third = triangleActor();
  ParamList reordered{std::make_shared<ShaderParamVec4>("color"), std::make_shared<ShaderParamMat4>("MVPMatrix")};
  ParamList ordered{std::make_shared<ShaderParamMat4>("MVPMatrix"), std::make_shared<ShaderParamVec4>("color")};
  third->setup(reordered, source);
  auto fourth = triangleActor();
  fourth->setup(ordered, source);
  EXPECT_NE(third->program(), fourth->program());
  EXPECT_NE(third->program(), first->program());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ActorTest, ProgramTextCarriesOneDefinePerAttributeAndPresentParameter) {
  QV_REQUIRE_GL();
  // The source refuses to compile unless every expected define is present and the
  // empty parameter left no trace.
  const std::string source = std::string(R"(
#if !defined(HASATTRIB_position) || !defined(HASATTRIB_normal) || !defined(HASATTRIB_color) || !defined(HASATTRIB_texCoord)
#error attributes
#endif
#if !defined(HASUNIFORM_MVPMatrix) || !defined(HASUNIFORM_color)
#error uniforms
#endif
)") + gltest::kFlatSource;
  auto actor = triangleActor();
  ParamList params{std::make_shared<ShaderParamMat4>("MVPMatrix"), nullptr, std::make_shared<ShaderParamVec4>("color")};
  LogCapture log;
  actor->setup(params, source);
  const std::string text = log.Text();
  EXPECT_TRUE(actor->inited()) << text;
  EXPECT_GE(params[0]->location(), 0);
  EXPECT_GE(params[2]->location(), 0);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ActorTest, FailedCompileIsLoggedOnceReleasesEverythingAndIsNotRetried) {
  QV_REQUIRE_GL();
  auto actor = triangleActor();
  ParamList params = mvpOnly();
  const std::string broken = "#ifdef COMPILEFS\nthis is not glsl;\n#endif\n" + uniqueSource("broken");
  LogCapture log;
  actor->setup(params, broken);
  actor->setup(params, broken);
  actor->setup(params, broken);
  const std::string text = log.Text();
  EXPECT_EQ(gltest::CountOf(text, "compileShader(TestActor) failed"), 1) << text;
  EXPECT_EQ(gltest::CountOf(text, "Shader compile log '35632'"), 1) << text;
  EXPECT_EQ(text.find("GL_LINK_STATUS"), std::string::npos) << "no link of a program that lacks a stage";
  EXPECT_EQ(text.find("GL error"), std::string::npos) << text;
  EXPECT_FALSE(actor->inited());
  EXPECT_TRUE(actor->setupFailed());
  EXPECT_EQ(actor->vertexArray(), 0u);
  EXPECT_EQ(actor->buffers()[0]->bufferId(), 0u) << "no buffer made for a failed set-up";
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ActorTest, FailedLinkDeletesTheProgramAndIsLoggedOnce) {
  QV_REQUIRE_GL();
  auto actor = triangleActor();
  ParamList params = mvpOnly();
  // Both stages compile, but the fragment stage calls a function nobody defines.
  const std::string unlinkable = R"(// unlinkable
#ifdef COMPILEVS
in vec3 position;
uniform mat4 MVPMatrix;
void main() { gl_Position = MVPMatrix * vec4(position, 1.0); }
#endif
#ifdef COMPILEFS
vec4 neverDefined();
out vec4 fragColor;
void main() { fragColor = neverDefined(); }
#endif
)";
  LogCapture log;
  actor->setup(params, unlinkable);
  actor->setup(params, unlinkable);
  const std::string text = log.Text();
  EXPECT_EQ(gltest::CountOf(text, "GL_LINK_STATUS(TestActor)"), 1) << text;
  EXPECT_EQ(gltest::CountOf(text, "Program link log:"), 1) << text;
  EXPECT_FALSE(actor->inited());
  EXPECT_EQ(actor->program(), 0u);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

// Two samplers of different types on one texture unit do not validate.
const char* kConflictingSamplers = R"(// conflicting samplers
#ifdef COMPILEVS
in vec3 position;
uniform mat4 MVPMatrix;
void main() { gl_Position = MVPMatrix * vec4(position, 1.0); }
#endif
#ifdef COMPILEFS
uniform sampler2D plane;
uniform samplerCube cube;
out vec4 fragColor;
void main() { fragColor = texture(plane, vec2(0.5)) + texture(cube, vec3(1.0)); }
#endif
)";

TEST(ActorTest, ValidationFailuresKeepTheSharedProgramAndSkipTheDraw) {
  QV_REQUIRE_GL();
  auto first = triangleActor();
  ParamList firstParams = mvpOnly();
  {
    LogCapture log;
    first->setup(firstParams, kConflictingSamplers);
    first->setup(firstParams, kConflictingSamplers);
    const std::string text = log.Text();
    EXPECT_EQ(gltest::CountOf(text, "GL_VALIDATE_STATUS()"), 1) << text;
  }
  EXPECT_FALSE(first->inited());
  EXPECT_EQ(first->vertexArray(), 0u);
  EXPECT_EQ(first->buffers()[0]->bufferId(), 0u) << "buffers made for the failed set-up are released";
  const GLuint program = first->program();
  ASSERT_TRUE(glIsProgram(program)) << "kept by the cache";

  // Once the samplers part, an actor with the same text takes the cached program.
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "cube"), 5);
  auto second = triangleActor();
  ParamList secondParams = mvpOnly();
  second->setup(secondParams, kConflictingSamplers);
  ASSERT_TRUE(second->inited());
  EXPECT_EQ(second->program(), program);
  EXPECT_TRUE(second->prepare(secondParams));

  // Validation at draw time fails again: no draw, one report, program kept.
  glUniform1i(glGetUniformLocation(program, "cube"), 0);
  LogCapture log;
  EXPECT_FALSE(second->prepare(secondParams));
  EXPECT_FALSE(second->prepare(secondParams));
  const std::string text = log.Text();
  EXPECT_EQ(gltest::CountOf(text, "GL_VALIDATE_STATUS prepareGL()"), 1) << text;
  EXPECT_TRUE(glIsProgram(program)) << "never deleted: other actors share it";
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ActorTest, DestroyingDeletesTheVertexArrayButNotTheSharedProgram) {
  QV_REQUIRE_GL();
  const std::string source = uniqueSource("destroy");
  GLuint vao = 0, program = 0;
  {
    auto actor = triangleActor();
    ParamList params = mvpOnly();
    actor->setup(params, source);
    ASSERT_TRUE(actor->inited());
    vao = actor->vertexArray();
    program = actor->program();
    EXPECT_TRUE(glIsVertexArray(vao));
  }
  EXPECT_FALSE(glIsVertexArray(vao));
  EXPECT_TRUE(glIsProgram(program));
  auto again = triangleActor();
  ParamList params = mvpOnly();
  again->setup(params, source);
  EXPECT_EQ(again->program(), program);
  again->cleanup();
  EXPECT_FALSE(again->inited());
  again->cleanup();  // the second clean-up has nothing to do
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ActorTest, SecondSetUpMakesANewVertexArrayAndUploadsNothingAgain) {
  QV_REQUIRE_GL();
  auto actor = triangleActor();
  ParamList params = mvpOnly();
  actor->setup(params, uniqueSource("twice"));
  const GLuint firstVao = actor->vertexArray();
  const GLuint vertexName = actor->buffers()[0]->bufferId();
  const GLuint indexName = actor->buffers()[1]->bufferId();
  EXPECT_NE(vertexName, 0u);
  EXPECT_NE(indexName, 0u);
  actor->setup(params, uniqueSource("twice"));
  EXPECT_TRUE(actor->inited());
  EXPECT_FALSE(glIsVertexArray(firstVao) && firstVao != actor->vertexArray());
  EXPECT_EQ(actor->buffers()[0]->bufferId(), vertexName);
  EXPECT_EQ(actor->buffers()[1]->bufferId(), indexName);
  // The element buffer is recorded in the vertex array.
  GLint bound = 0;
  glBindVertexArray(actor->vertexArray());
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), indexName);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

// A vertex kind that declares no attributes.
class BareVertices : public ArrayBuffer<float, GL_ARRAY_BUFFER> {
 public:
  QV_OBJECT_TAG(BareVertices, VertexBuffer)
  BareVertices() : ArrayBuffer(std::vector<float>{1, 2, 3}) {}
};

TEST(ActorTest, VertexBufferWithoutAttributesIsUploadedWithAWarning) {
  QV_REQUIRE_GL();
  auto actor = triangleActor();
  actor->buffers().push_back(std::make_shared<BareVertices>());
  ParamList params = mvpOnly();
  LogCapture log;
  actor->setup(params, uniqueSource("bare"));
  const std::string text = log.Text();
  EXPECT_EQ(gltest::CountOf(text, "Generating VertexBuffer with no attribs?! BareVertices"), 1) << text;
  EXPECT_NE(actor->buffers()[2]->bufferId(), 0u);
  EXPECT_TRUE(actor->inited());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ActorTest, SamplersBeyondTheHardwareLimitAreReported) {
  QV_REQUIRE_GL();
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &limit);
  ASSERT_GT(limit, 0);
  auto actor = triangleActor();
  ParamList params = mvpOnly();
  for (int i = 0; i < limit + 2; ++i) params.push_back(std::make_shared<ShaderParamTex2D>("s" + std::to_string(i)));
  LogCapture log;
  actor->setup(params, uniqueSource("samplers"));
  const std::string text = log.Text();
  EXPECT_EQ(gltest::CountOf(text, "from TestActor; setupGL:"), 2) << text;
  EXPECT_NE(text.find(": hardware only supports " + std::to_string(limit) + " texture unts"), std::string::npos);
  EXPECT_TRUE(actor->inited());
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ActorTest, PrepareBindsSamplersToUnitsOneTwoInListOrder) {
  QV_REQUIRE_GL();
  const std::string source = R"(// samplers
#ifdef COMPILEVS
in vec3 position;
uniform mat4 MVPMatrix;
uniform mat3 normalMatrix;
void main() { gl_Position = MVPMatrix * vec4(normalMatrix * position, 1.0); }
#endif
#ifdef COMPILEFS
uniform sampler2D first;
uniform sampler2D second;
uniform float alpha;
out vec4 fragColor;
void main() { fragColor = texture(first, vec2(0.5)) + texture(second, vec2(0.5)) * alpha; }
#endif
)";
  const unsigned char texel[4] = {255, 0, 0, 255};
  auto a = std::make_shared<ABitmap>(texel, 1, 1);
  auto b = std::make_shared<ABitmap>(texel, 1, 1);
  auto first = std::make_shared<ShaderParamTex2D>("first");
  auto second = std::make_shared<ShaderParamTex2D>("second");
  first->set(a, 0);
  second->set(b, 0);
  auto actor = triangleActor();
  ParamList params{std::make_shared<ShaderParamMat4>("MVPMatrix"),
                   std::make_shared<ShaderParamMat3>("normalMatrix"),
                   first,
                   std::make_shared<ShaderParamFloat>("alpha"),
                   nullptr,
                   second};
  actor->setup(params, source);
  ASSERT_TRUE(actor->inited());
  ASSERT_TRUE(actor->prepare(params));
  GLint unit = -1;
  glGetUniformiv(actor->program(), first->location(), &unit);
  EXPECT_EQ(unit, 1);
  glGetUniformiv(actor->program(), second->location(), &unit);
  EXPECT_EQ(unit, 2);
  GLint active = 0, boundTex = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE0 + 2);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTex);
  EXPECT_EQ(static_cast<GLuint>(boundTex), b->textureId());
  glActiveTexture(GL_TEXTURE1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTex);
  EXPECT_EQ(static_cast<GLuint>(boundTex), a->textureId());
  GLint current = 0, vao = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
  EXPECT_EQ(static_cast<GLuint>(current), actor->program());
  EXPECT_EQ(static_cast<GLuint>(vao), actor->vertexArray());

  // Without samplers the active unit stays where it was.
  auto plain = triangleActor();
  ParamList plainParams = mvpOnly();
  plain->setup(plainParams, uniqueSource("plain"));
  glActiveTexture(GL_TEXTURE0 + 3);
  ASSERT_TRUE(plain->prepare(plainParams));
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE0 + 3);
  glActiveTexture(GL_TEXTURE0);
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(ActorTest, DrawsIntoTheCurrentFramebuffer) {
  QV_REQUIRE_GL();
  gltest::OffscreenTarget target(32, 32);
  auto actor = triangleActor();
  auto mvp = std::make_shared<ShaderParamMat4>("MVPMatrix");
  auto color = std::make_shared<ShaderParamVec4>("color");
  ParamList params{mvp, color};
  actor->setup(params, gltest::kFlatSource);
  mvp->set(glm::mat4(1.0f), 0);
  color->set(glm::vec4(0, 1, 0, 1), 0);
  ASSERT_TRUE(actor->prepare(params));
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
  target.read();
  const auto centre = target.at(16, 12);
  EXPECT_EQ(centre.g, 255);
  EXPECT_EQ(centre.r, 0);
  EXPECT_EQ(target.at(1, 30).g, 0) << "outside the triangle";
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

}  // namespace
