#include <gtest/gtest.h>

#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "foundation/GlmJson.h"

namespace {

using json = nlohmann::json;

TEST(GlmJsonTest, VectorsAreFloatArrays) {
  const json j = glm::vec3(1, 2.5f, -3);
  EXPECT_EQ(j.dump(), "[1.0,2.5,-3.0]");
  for (const auto& element : j) EXPECT_TRUE(element.is_number_float());
  EXPECT_EQ(json(glm::vec4(0.1f, 0, 0, 1))[0].get<double>(), 0.10000000149011612);
  EXPECT_EQ(json::parse("[1, 2.5, -3]").get<glm::vec3>(), glm::vec3(1, 2.5f, -3));
  EXPECT_EQ(json(glm::vec4(0.1f, 0, 0, 1)).get<glm::vec4>(), glm::vec4(0.1f, 0, 0, 1));
  EXPECT_EQ(json::parse("[true, false, 0, 1, 9]").get<glm::vec4>(), glm::vec4(1, 0, 0, 1));
}

TEST(GlmJsonTest, MatrixIsStoredByRows) {
  const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(2, 3, -20));
  const json j = m;
  EXPECT_EQ(j, json::parse("[[1,0,0,2],[0,1,0,3],[0,0,1,-20],[0,0,0,1]]"));
  const glm::mat4 back = j.get<glm::mat4>();
  EXPECT_EQ(back, m);
  EXPECT_EQ(back[3], glm::vec4(2, 3, -20, 1));
  EXPECT_NE(json::parse("[[1,0,0,0],[0,1,0,0],[0,0,1,0],[2,3,-20,1]]").get<glm::mat4>(), m);
}

TEST(GlmJsonTest, MisshapenValuesThrowWithoutReadingPastTheEnd) {
  glm::vec4 v(7);
  EXPECT_THROW(json::parse("[1, 2]").get_to(v), json::out_of_range);
  EXPECT_EQ(v, glm::vec4(1, 2, 7, 7));  // written up to the failing element
  EXPECT_THROW(json::parse("\"red\"").get<glm::vec3>(), json::type_error);
  EXPECT_THROW(json().get<glm::vec3>(), json::type_error);
  EXPECT_THROW(json::parse("[1, \"x\", 3]").get<glm::vec3>(), json::type_error);
  glm::mat4 m(5.0f);
  EXPECT_THROW(json::parse("[[1,0,0,0],[0,1,0,0],[0,0]]").get_to(m), json::out_of_range);
  EXPECT_EQ(glm::row(m, 0), glm::vec4(1, 0, 0, 0));
  EXPECT_EQ(glm::row(m, 2), glm::row(glm::mat4(5.0f), 2));  // failing row left as it was
}

}  // namespace
