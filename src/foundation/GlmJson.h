#pragma once
// JSON forms of the glm types used in preferences, projects and the camera state:
// vectors are arrays of floats, a 4x4 matrix is the array of its four rows (glm
// itself stores columns). Found by the JSON library through argument lookup.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace glm {

void to_json(nlohmann::json& j, const vec3& v);
void to_json(nlohmann::json& j, const vec4& v);
void to_json(nlohmann::json& j, const mat4& m);

// Elements may be numbers or booleans; surplus ones are ignored. A value that is not
// an array, is too short, or holds another kind throws the JSON library's error.
void from_json(const nlohmann::json& j, vec3& v);
void from_json(const nlohmann::json& j, vec4& v);
void from_json(const nlohmann::json& j, mat4& m);

}  // namespace glm
