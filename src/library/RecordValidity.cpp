#include "library/RecordValidity.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace record_validity {

namespace {

// A JSON integer written without sign, fraction or exponent, that a kind can
// hold exactly: a larger one would be read as another kind, and written so.
bool isKindNumber(const json& value) {
  return value.is_number_unsigned() && value.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()};
}
bool isTextOrLines(const json& value) { return value.is_string() || value.is_array(); }
bool isArray(const json& value) { return value.is_array(); }
bool isObjectOrText(const json& value) { return value.is_object() || value.is_string(); }

struct MemberTest {
  const char* key;
  bool (*passes)(const json& value);
  const char* fault;  // what the member is not, after "its \"key\" is "
};

constexpr MemberTest kMemberTests[] = {
    {TYPE_KEY, isKindNumber, "not a whole number from 0 to 2147483647"},
    {DESC_KEY, isTextOrLines, "neither text nor an array"},
    {GROUPS_KEY, isArray, "not an array"},
    {SPINSYSTEM_KEY, isObjectOrText, "neither an object nor text"},
};

}  // namespace

std::string invalidMember(const json& record) {
  if (!record.is_object()) return "it is not a JSON object";
  const auto name = record.find(NAME_KEY);
  if (name == record.end()) return std::string("it has no \"") + NAME_KEY + "\"";
  if (!name->is_string()) return std::string("its \"") + NAME_KEY + "\" is not text";
  for (const MemberTest& test : kMemberTests) {
    const auto member = record.find(test.key);
    if (member != record.end() && !test.passes(*member))
      return std::string("its \"") + test.key + "\" is " + test.fault;
  }
  return {};
}

void normaliseType(json& record) {
  if (!record.is_object()) return;
  const auto type = record.find(TYPE_KEY);
  if (type == record.end() || type->is_number_unsigned()) return;
  if (type->is_number_integer()) {
    if (const int64_t number = type->get<int64_t>(); number >= 0) *type = static_cast<uint64_t>(number);
    return;
  }
  if (!type->is_number_float()) return;
  const double number = type->get<double>();
  // Below 2^64, so that the conversion is defined.
  if (std::isfinite(number) && number >= 0 && number < 18446744073709551616.0 && std::trunc(number) == number)
    *type = static_cast<uint64_t>(number);
}

}  // namespace record_validity
