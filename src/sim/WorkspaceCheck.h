#pragma once
// What a workspace's "project" member must hold for the simulation to open it and
// to save it again: every member the save writes back is of a form the save can
// write over. The loader refuses a workspace that fails, before anything changes,
// and the library refuses to take one in.
#include <string>

#include <nlohmann/json.hpp>

class ObjectLibrary;

// Why the workspace cannot be opened, naming the member ("\"Prefs\" is not an
// object"); empty when it can.
std::string workspaceProblem(const nlohmann::json& project);

// Has the library apply workspaceProblem to every workspace it stores.
void registerWorkspaceCheck(ObjectLibrary& library);
