#pragma once
// How each type that the typed preference getters read is stored in JSON, read back
// and written in the getters' log lines.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/GlmJson.h"

namespace pref_forms {

using json = nlohmann::json;

// The JSON form in which a default is stored.
json to_json_form(int value);
json to_json_form(unsigned int value);
json to_json_form(bool value);
json to_json_form(float value);  // the double of exactly the float's value
json to_json_form(const std::string& value);
json to_json_form(const std::vector<int>& value);
json to_json_form(const glm::vec3& value);
json to_json_form(const glm::vec4& value);
json to_json_form(const glm::mat4& value);
json to_json_form(const json& value);

template <typename E>
requires std::is_enum_v<E> json to_json_form(E value) { return json(static_cast<std::underlying_type_t<E>>(value)); }

// Reads a stored value; throws a JSON library error when its form is not accepted.
// Numbers (fractions cut toward zero) and booleans read as integers; a fraction
// outside the integer's range is refused rather than converted.
void from_json_form(const json& j, int& value);
void from_json_form(const json& j, unsigned int& value);
void from_json_form(const json& j, bool& value);
void from_json_form(const json& j, float& value);
void from_json_form(const json& j, std::string& value);
void from_json_form(const json& j, std::vector<int>& value);
void from_json_form(const json& j, glm::vec3& value);
void from_json_form(const json& j, glm::vec4& value);
void from_json_form(const json& j, glm::mat4& value);
void from_json_form(const json& j, json& value);

// Enumerations are read through an unsigned 32-bit number; booleans are refused.
template <typename E>
requires std::is_enum_v<E>
void from_json_form(const json& j, E& value) {
  if (!j.is_number())
    throw json::type_error::create(302, std::string("type must be number, but is ") + j.type_name(), &j);
  unsigned int number = 0;
  from_json_form(j, number);
  value = static_cast<E>(number);
}

// A stored integer list shorter than the caller's default cannot be what the caller
// needs (a 2-element window rectangle): it is refused like any misshapen value.
template <typename T>
void check_shape(const json&, const T&) {}
void check_shape(const json& j, const std::vector<int>& def);

// Text of a value in the getters' INFO2 line.
std::string value_text(int value);
std::string value_text(unsigned int value);
std::string value_text(bool value);
std::string value_text(float value);
std::string value_text(const std::string& value);
std::string value_text(const std::vector<int>& value);
std::string value_text(const glm::vec3& value);
std::string value_text(const glm::vec4& value);
std::string value_text(const glm::mat4& value);
std::string value_text(const json& value);

template <typename E>
requires std::is_enum_v<E> std::string value_text(E value) { return std::to_string(static_cast<uint32_t>(value)); }

// One-line JSON text for log lines: no blanks, UTF-8 unescaped, bad bytes replaced,
// capped, since stored values come from files and workspaces.
std::string compact(const json& value);

}  // namespace pref_forms
