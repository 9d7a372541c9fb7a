// Values are split on a NUL byte, which no argument can hold: every list value is whole.
#define CXXOPTS_VECTOR_DELIMITER '\0'
#include "platform/CommandLine.h"

#include <cxxopts.hpp>

#include "foundation/BoundedText.h"

namespace {

cxxopts::Options MakeOptions(const std::string& program) {
  cxxopts::Options options(program, "Quorvane");
  options.positional_help("[object files]\n");
  options.add_options("")("a,action", "do an action", cxxopts::value<std::vector<std::string>>(), "JSON")(
      "o,object", "open/import an object file (workspace or pulse)", cxxopts::value<std::vector<std::string>>(),
      "FILE.json")("p,prefs", "directory to use for local settings", cxxopts::value<std::string>(), "DIR")(
      "nosave", "do not save anything - used for sphinx image generation")("noaudio", "silence accompaniment")(
      "S,schema", "set the active preference schema", cxxopts::value<std::string>(), "SCHEMA")(
      "s,set", "set a preference string value", cxxopts::value<std::vector<std::string>>(), "JSON")(
      "dpi", "set the UI dpi", cxxopts::value<int>(), "NUM")("size", "set the window size",
                                                             cxxopts::value<std::string>(), "WxH")(
      "msaa", "set the Multi-Sample AntiAliasing factor", cxxopts::value<int>(), "NUM")(
      "D,dir", "add library owner: -D OWNER -D /ABSOLUTE/DIR", cxxopts::value<std::vector<std::string>>(), "OWNER|DIR")(
      "reset", "reset local preferences")("d,debug", "set debug level", cxxopts::value<int>(), "level")(
      "v,verbose", "be increasingly verbose")("V,version", "print the version and exit")("h,help",
                                                                                         "print help and exit");
  return options;
}

template <typename T>
std::optional<T> Optional(const cxxopts::ParseResult& result, const char* name) {
  if (result.count(name) == 0) return std::nullopt;
  return result[name].as<T>();
}

std::vector<std::string> List(const cxxopts::ParseResult& result, const char* name) {
  if (result.count(name) == 0) return {};
  return result[name].as<std::vector<std::string>>();
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  // The help's usage line names the program as it was started: one line, whatever that name holds.
  const std::string program = argc > 0 && argv[0] ? bounded_text::ShownName(argv[0]) : "quorvane";
  cxxopts::Options options = MakeOptions(program);
  {
    // The help names the positional arguments; the parser itself leaves them
    // unmatched (a positional option of the empty name would refuse them).
    cxxopts::Options described = MakeOptions(program);
    described.parse_positional(std::vector<std::string>{""});
    parsed.help = described.help({""});
  }
  try {
    const cxxopts::ParseResult result = options.parse(argc, argv);
    CommandLine line;
    line.actions = List(result, "action");
    line.objects = List(result, "object");
    line.prefs = Optional<std::string>(result, "prefs");
    line.nosave = result.count("nosave") > 0;
    line.noaudio = result.count("noaudio") > 0;
    line.schema = Optional<std::string>(result, "schema");
    line.sets = List(result, "set");
    line.dpi = Optional<int>(result, "dpi");
    line.size = Optional<std::string>(result, "size");
    line.msaa = Optional<int>(result, "msaa");
    line.dirs = List(result, "dir");
    line.reset = result.count("reset") > 0;
    line.debug = Optional<int>(result, "debug");
    line.verbose = result.count("verbose") > 0;
    line.version = result.count("version") > 0;
    line.help = result.count("help") > 0;
    line.rest = result.unmatched();
    parsed.line = std::move(line);
  } catch (const std::exception& error) {
    parsed.error = error.what();
  }
  return parsed;
}
