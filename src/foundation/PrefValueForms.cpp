#include "foundation/PrefValueForms.h"

#include <cmath>
#include <limits>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

#include "foundation/BoundedText.h"
#include "foundation/Preferences.h"
#include "foundation/cxx_utils.h"

namespace pref_forms {

namespace {

// Cuts a stored number toward zero; a fraction beyond the range has no value.
template <typename Integer>
Integer read_integer(const json& j) {
  if (j.is_number_float()) {
    const double d = j.get<double>();
    constexpr double low = static_cast<double>(std::numeric_limits<Integer>::min()) - 1.0;
    constexpr double high = static_cast<double>(std::numeric_limits<Integer>::max()) + 1.0;
    if (!(d > low && d < high)) throw json::out_of_range::create(406, "number overflow reading " + j.dump(), &j);
    return static_cast<Integer>(d);
  }
  return j.get<Integer>();
}

}  // namespace

json to_json_form(int value) { return json(value); }
json to_json_form(unsigned int value) { return json(value); }
json to_json_form(bool value) { return json(value); }
json to_json_form(float value) { return json(static_cast<double>(value)); }
json to_json_form(const std::string& value) { return json(value); }
json to_json_form(const std::vector<int>& value) { return json(value); }
json to_json_form(const glm::vec3& value) { return json(value); }
json to_json_form(const glm::vec4& value) { return json(value); }
json to_json_form(const glm::mat4& value) { return json(value); }
json to_json_form(const json& value) { return value; }

void from_json_form(const json& j, int& value) { value = read_integer<int>(j); }
void from_json_form(const json& j, unsigned int& value) { value = read_integer<unsigned int>(j); }
void from_json_form(const json& j, bool& value) { value = j.get<bool>(); }
void from_json_form(const json& j, float& value) { value = j.get<float>(); }
void from_json_form(const json& j, std::string& value) { value = j.get<std::string>(); }

void from_json_form(const json& j, std::vector<int>& value) {
  if (!j.is_array())
    throw json::type_error::create(302, std::string("type must be array, but is ") + j.type_name(), &j);
  std::vector<int> result;
  result.reserve(j.size());
  for (const auto& element : j) result.push_back(read_integer<int>(element));
  value = std::move(result);
}

void check_shape(const json& j, const std::vector<int>& def) {
  if (j.is_array() && j.size() < def.size())
    throw json::out_of_range::create(
        401, "array of " + std::to_string(j.size()) + " elements, " + std::to_string(def.size()) + " needed", &j);
}

void from_json_form(const json& j, glm::vec3& value) { glm::from_json(j, value); }
void from_json_form(const json& j, glm::vec4& value) { glm::from_json(j, value); }
void from_json_form(const json& j, glm::mat4& value) { glm::from_json(j, value); }
void from_json_form(const json& j, json& value) { value = j; }

std::string value_text(int value) { return std::to_string(value); }
std::string value_text(unsigned int value) { return std::to_string(value); }
std::string value_text(bool value) { return value ? "1" : "0"; }
std::string value_text(float value) { return fmt("%f", value); }
std::string value_text(const std::string& value) { return compact(json(value)); }
std::string value_text(const std::vector<int>& value) { return to_string(json(value)); }
std::string value_text(const glm::vec3& value) { return glm::to_string(value); }
std::string value_text(const glm::vec4& value) { return glm::to_string(value); }
std::string value_text(const glm::mat4& value) { return glm::to_string(value); }
std::string value_text(const json& value) { return compact(value); }

std::string compact(const json& value) { return bounded_text::CappedDump(value); }

}  // namespace pref_forms
