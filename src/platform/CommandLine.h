// The command line of the program: sixteen options in one unnamed group. List
// options gain one whole value per occurrence (a JSON text with commas stays one
// value); text and integer options keep their last value.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  std::vector<std::string> actions;  // --action
  std::vector<std::string> objects;  // --object
  std::optional<std::string> prefs;  // --prefs
  bool nosave = false;
  bool noaudio = false;
  std::optional<std::string> schema;
  std::vector<std::string> sets;  // --set
  std::optional<int> dpi;
  std::optional<std::string> size;
  std::optional<int> msaa;
  std::vector<std::string> dirs;  // --dir
  bool reset = false;
  std::optional<int> debug;
  bool verbose = false;
  bool version = false;
  bool help = false;
  // Arguments the parser did not take, after the program name.
  std::vector<std::string> rest;
};

struct ParsedCommandLine {
  std::optional<CommandLine> line;  // none when the command line is invalid
  std::string error;                // the parser's message then
  std::string help;                 // the generated help text
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
