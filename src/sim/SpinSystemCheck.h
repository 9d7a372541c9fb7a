#pragma once
// Type check of a spin-system description: reads every member the way applying
// it does, so that a value of the wrong JSON type is found before anything of the
// description has been applied.
#include <string>

#include <nlohmann/json.hpp>

// True for a JSON number that names a tick (non-negative, finite).
bool isTickValue(const nlohmann::json& value);

// Raises the JSON library's type error (or std::out_of_range for a negative or
// non-finite "Tick") for a member of the wrong type. Structural problems (missing
// members, wrong counts, malformed coupling entries) are left to the reader,
// which reports them without changing anything.
void checkSpinSystemTypes(const nlohmann::json& description);

// Where a coupling names a negative spin or couples a spin to itself, located by
// its coupling entry; empty otherwise (a spin beyond the count is no fault here).
// Call after checkSpinSystemTypes.
std::string spinSystemCouplingFault(const nlohmann::json& description);
