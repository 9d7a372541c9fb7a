#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "GLTestContext.h"
#include "TestActor.h"
#include "render/Actor.h"
#include "render/VertexBuffer.h"

namespace {

BasicVertex vertex(float x) { return BasicVertex({x, 0, 0}, {1, 1, 1, 1}, {0, 0, 1}, {0, 0}); }

TEST(VertexBufferTest, BasicVerticesDescribeTheStandardLayout) {
  BasicVertices buffer;
  EXPECT_EQ(buffer.addVertex(vertex(0)), 0u);
  EXPECT_EQ(buffer.addVertex(vertex(1)), 1u);
  buffer.addVertex(vertex(2));
  EXPECT_EQ(buffer.stride(), 48);
  EXPECT_EQ(buffer.bufferSize(), 144);
  EXPECT_EQ(buffer.bufferCount(), 3u);
  EXPECT_EQ(buffer.bufferType(), static_cast<GLenum>(GL_ARRAY_BUFFER));
  EXPECT_EQ(buffer.bufferUsage(), static_cast<GLenum>(GL_STATIC_DRAW));
  EXPECT_EQ(buffer.bufferData(), buffer.vertices().data());
  const auto& attribs = buffer.attribs();
  ASSERT_EQ(attribs.size(), 4u);
  const char* names[] = {"position", "normal", "color", "texCoord"};
  const int sizes[] = {3, 3, 4, 2};
  const size_t offsets[] = {0, 12, 24, 40};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_STREQ(attribs[i].name(), names[i]);
    EXPECT_EQ(attribs[i].size, sizes[i]);
    EXPECT_EQ(attribs[i].offset, attrib_offset(offsets[i]));
    EXPECT_EQ(attribs[i].type, static_cast<GLenum>(GL_FLOAT));
    EXPECT_EQ(attribs[i].normalized, GL_FALSE);
    EXPECT_EQ(attribs[i].location, 0);
  }
}

TEST(VertexBufferTest, BasicVertexStoresFieldsInMemoryOrder) {
  const BasicVertex v({1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10}, {11, 12});
  float floats[12];
  std::memcpy(floats, &v, sizeof(floats));
  const float expected[12] = {1, 2, 3, 8, 9, 10, 4, 5, 6, 7, 11, 12};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(floats[i], expected[i]) << i;
  std::ostringstream text;
  text << v;
  const std::string s = text.str();
  EXPECT_EQ(s.rfind("P:vec3(1.0", 0), 0u) << s;
  EXPECT_LT(s.find(" N:"), s.find(" C:"));
  EXPECT_LT(s.find(" C:"), s.find(" t:"));
  EXPECT_EQ(s.find('\n'), std::string::npos);
}

TEST(VertexBufferTest, IndexBuffersReportTheirWidth) {
  IndexBuffer16 small(std::vector<uint16_t>{0, 1, 2, 3});
  small.addIndex(4);
  IndexBuffer32 wide(std::vector<uint32_t>{0, 1, 2, 3, 4});
  EXPECT_EQ(small.stride(), 2);
  EXPECT_EQ(small.bufferSize(), 10);
  EXPECT_EQ(small.bufferCount(), 5u);
  EXPECT_EQ(wide.stride(), 4);
  EXPECT_EQ(wide.bufferSize(), 20);
  EXPECT_EQ(wide.bufferCount(), 5u);
  for (const VertexBuffer* b : {static_cast<VertexBuffer*>(&small), static_cast<VertexBuffer*>(&wide)}) {
    EXPECT_TRUE(b->attribs().empty());
    EXPECT_EQ(b->bufferType(), static_cast<GLenum>(GL_ELEMENT_ARRAY_BUFFER));
  }
}

TEST(VertexBufferTest, TypeTagsAndCasts) {
  BasicVertices vertices;
  IndexBuffer16 small;
  IndexBuffer32 wide(std::vector<uint32_t>{});
  EXPECT_TRUE(vertices.is_instance<VertexBuffer>());
  EXPECT_TRUE(small.is_instance<VertexBuffer>());
  EXPECT_TRUE(wide.is_instance<VertexBuffer>());
  EXPECT_FALSE(small.is_instance<IndexBuffer32>());
  EXPECT_FALSE(vertices.is_instance<IndexBuffer16>());
  EXPECT_STREQ(vertices.type_name(), "BasicVertices");
  EXPECT_STREQ(small.type_name(), "IndexBuffer16");
  EXPECT_STREQ(wide.type_name(), "IndexBuffer32");
  try {
    vertices.as<IndexBuffer16>();
    FAIL() << "cast to the wrong kind";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "invalid as() cast");
  }
}

TEST(VertexBufferTest, ClearKeepsNameAndAttributesAndDestructionDeletesTheName) {
  QV_REQUIRE_GL();
  auto actor = std::make_shared<gltest::TestActor>();
  auto vertices = std::make_shared<BasicVertices>(std::vector<BasicVertex>{vertex(0), vertex(1), vertex(2)});
  actor->buffers().push_back(vertices);
  ParamList params{std::make_shared<ShaderParamMat4>("MVPMatrix")};
  actor->setup(params, gltest::kFlatSource);
  const GLuint name = vertices->bufferId();
  ASSERT_NE(name, 0u);
  EXPECT_TRUE(glIsBuffer(name));
  vertices->clear();
  EXPECT_EQ(vertices->bufferCount(), 0u);
  EXPECT_EQ(vertices->bufferId(), name);
  EXPECT_EQ(vertices->attribs().size(), 4u);
  actor.reset();
  EXPECT_TRUE(glIsBuffer(name)) << "still held by the test";
  vertices.reset();
  EXPECT_FALSE(glIsBuffer(name));
  EXPECT_TRUE(testsupport::DrainGLErrors());
}

TEST(VertexBufferTest, BufferCacheSharesAndReplacesEntries) {
  std::shared_ptr<VertexBuffer> out = std::make_shared<IndexBuffer16>();
  const auto before = out;
  EXPECT_FALSE(Actor::get_buffer_cache(4711, out));
  EXPECT_EQ(out, before) << "a miss leaves the caller's pointer alone";
  std::shared_ptr<VertexBuffer> first = std::make_shared<BasicVertices>();
  EXPECT_TRUE(Actor::add_buffer_cache(4711, first));
  EXPECT_TRUE(Actor::get_buffer_cache(4711, out));
  EXPECT_EQ(out, first);
  std::shared_ptr<VertexBuffer> second = std::make_shared<BasicVertices>();
  {
    gltest::LogCapture log;
    Actor::add_buffer_cache(4711, second);
    EXPECT_NE(log.Text().find("replacing buffer cache entry!"), std::string::npos);
  }
  EXPECT_TRUE(Actor::get_buffer_cache(4711, out));
  EXPECT_EQ(out, second);
  EXPECT_EQ(first.use_count(), 1) << "the cache let go of the replaced buffer";
  gltest::LogCapture log;
  Actor::clear_buffer_cache();
  // Every shut-down clears it: no warning.
  EXPECT_EQ(log.Text().find("WARN"), std::string::npos);
  EXPECT_FALSE(Actor::get_buffer_cache(4711, out));
}

}  // namespace
