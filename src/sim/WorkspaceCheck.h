#pragma once
// What a workspace's "project" member must hold for the simulation to open it
// clean and to save it again: every member the open reads is of a form it reads
// without a fault, and every member the save writes back is of a form the save
// can write over. The loader refuses a workspace that fails, before anything
// changes, and the library refuses to take one in.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

class ObjectLibrary;
class Sequence;

struct WorkspaceReading {
  std::string problem;                 // names the member ("\"Prefs\" is not an object"); empty when it opens
  std::shared_ptr<Sequence> sequence;  // built from "Sequence Obj", when it has one and no problem was found
};

// Reads the workspace as its open does, without changing anything.
WorkspaceReading readWorkspace(const nlohmann::json& project);

// Why the workspace cannot be opened; empty when it can.
std::string workspaceProblem(const nlohmann::json& project);

// Why the spin system a sequence record carries could not be applied when the
// sequence is attached; empty when it can or the record has none.
std::string sequenceSpinSystemProblem(const nlohmann::json& record);

// Has the library apply workspaceProblem to every workspace it stores, and
// sequenceSpinSystemProblem to every sequence.
void registerRecordChecks(ObjectLibrary& library);
