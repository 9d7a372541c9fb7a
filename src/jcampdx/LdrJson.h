#pragma once
// JSON forms of JCAMP-DX values, records and record sets, found by the JSON
// library through argument-dependent lookup.
#include <nlohmann/json.hpp>

#include "jcampdx/Ldr.h"
#include "jcampdx/Ldrset.h"

namespace jcampdx {

void to_json(nlohmann::json& j, const Ldr::Record& value);
void from_json(const nlohmann::json& j, Ldr::Record& value);
void to_json(nlohmann::json& j, const Ldr& record);
void from_json(const nlohmann::json& j, Ldr& record);
void to_json(nlohmann::json& j, const Ldrset& set);
void from_json(const nlohmann::json& j, Ldrset& set);

}  // namespace jcampdx
