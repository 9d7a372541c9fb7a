#include "foundation/GlmJson.h"

#include <glm/gtc/matrix_access.hpp>

namespace glm {

namespace {

// Components are written as doubles of exactly the float's value.
template <length_t N>
void write_components(nlohmann::json& j, const vec<N, float, defaultp>& v) {
  j = nlohmann::json::array();
  for (length_t k = 0; k < N; ++k) j.push_back(static_cast<double>(v[k]));
}

// at() turns a short array into an error rather than a read past its end.
template <length_t N>
void read_components(const nlohmann::json& j, vec<N, float, defaultp>& v) {
  for (length_t k = 0; k < N; ++k) v[k] = j.at(static_cast<size_t>(k)).template get<float>();
}

}  // namespace

void to_json(nlohmann::json& j, const vec3& v) { write_components(j, v); }
void to_json(nlohmann::json& j, const vec4& v) { write_components(j, v); }

void to_json(nlohmann::json& j, const mat4& m) {
  j = nlohmann::json::array();
  for (length_t i = 0; i < 4; ++i) j.push_back(nlohmann::json(row(m, i)));
}

void from_json(const nlohmann::json& j, vec3& v) { read_components(j, v); }
void from_json(const nlohmann::json& j, vec4& v) { read_components(j, v); }

void from_json(const nlohmann::json& j, mat4& m) {
  for (length_t i = 0; i < 4; ++i) {
    vec4 r(0.0f);
    read_components(j.at(static_cast<size_t>(i)), r);
    m = row(m, i, r);
  }
}

}  // namespace glm
