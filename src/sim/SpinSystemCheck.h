#pragma once
// Checks of a spin-system description: its type check reads every member the way
// applying it does, so that a value of the wrong JSON type is found before anything
// of the description has been applied.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

// True for a JSON number that names a tick (non-negative, finite).
bool isTickValue(const nlohmann::json& value);

// True for an object holding "Channels" and "Nuclei" of 1 to 3 elements and as
// many "Offsets (Hz)" as "Nuclei": the shape the reader applies.
bool isValidSpinSystemDescription(const nlohmann::json& description);

// Raises the JSON library's type error (or std::out_of_range for a negative or
// non-finite "Tick") for a member of the wrong type. Structural problems (missing
// members, wrong counts, malformed coupling entries, spins that form no pair) are
// left to the reader, which reports them and skips what it cannot apply.
void checkSpinSystemTypes(const nlohmann::json& description);

// The nucleus names of "Channels" and the RF channel each gives, as the reader
// builds them: a text names the channel of its position, a number n "n<n>".
// Raises the type error for an entry that is neither.
std::map<std::string, int> spinSystemChannels(const nlohmann::json& description);

// Why applying the description would change nothing or stop part way (null, an
// unknown text, no valid shape, a member of the wrong type, a nucleus no channel
// names); empty when it applies. A coupling entry that is skipped is no fault.
std::string spinSystemDescriptionProblem(const nlohmann::json& description);

// Why a coupling entry of four or five elements names no pair of two spins (a
// negative spin, one no count reaches, a spin coupled to itself); empty when it
// does. A spin beyond the system's count is no fault here: the values of all
// three spins exist whatever the count, and the setters handle any other index.
std::string couplingEntryFault(const nlohmann::json& entry);
