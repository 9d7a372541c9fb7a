#pragma once
// Component-wise comparison of glm vectors, naming the component that differs.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

inline void expectVec(glm::vec3 got, glm::vec3 want, float tolerance = 1e-5f) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
}
