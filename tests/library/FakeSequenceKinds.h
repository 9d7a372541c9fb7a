#pragma once
// Stand-ins for the sequence kinds of higher layers, registered with the
// factory the same way the real ones are.
#include <stdexcept>
#include <string>

#include "library/Sequence.h"

namespace test_kinds {

class FakeTable : public Sequence {
 public:
  explicit FakeTable(const json& record) : Sequence(record) { from_json(record); }
  ObjectType type() const override { return OBJ_TABLE; }
  void to_json(json& target) const override {
    _to_json(target);
    target.erase("ppg");
    target["table"] = table;
  }
  void from_json(const json& record) override {
    _from_json(record);
    if (!record.contains("table") || !record["table"].is_array())
      throw std::runtime_error("Invalid SequenceTable, missing 'table'");
    table = record["table"];
  }
  void compile(Simulation&) override {
    if (!compile_error.empty()) throw std::runtime_error(compile_error);
  }
  std::set<std::string> dependent_vars() const override { return {}; }

  json table;
  std::string compile_error;
};

// "Parses" any text without a brace; text with one is a syntax error.
class FakePpg : public Sequence {
 public:
  ObjectType type() const override { return OBJ_PPG; }
  void to_json(json& target) const override {
    _to_json(target);
    target["ppg"] = string_to_jsonarray(text);
  }
  void from_json(const json& record) override {
    _from_json(record);
    parse(jsonarray_to_string(record.at("ppg")), fullname());
  }
  void parse(const std::string& program, const std::string& name) {
    text = program;
    source = name;
    failure.clear();
    if (program.find('{') != std::string::npos) {
      failure = "Line 1:0-1 '{' syntax error";
      throw std::runtime_error(failure);
    }
    set_modified(true);
  }
  std::string parse_failure() const override { return failure; }
  void compile(Simulation&) override {}
  std::set<std::string> dependent_vars() const override { return {}; }

  std::string text;
  std::string source;
  std::string failure;
};

inline void registerFakeKinds() {
  Sequence::registerKind(ObjectLibraryThing::OBJ_TABLE,
                         [](const json& record) { return std::make_unique<FakeTable>(record); });
  Sequence::registerKind(ObjectLibraryThing::OBJ_PPG, [](const json& record) {
    auto sequence = std::make_unique<FakePpg>();
    sequence->from_json(record);
    return sequence;
  });
  Sequence::registerTextKind([] { return std::make_unique<FakePpg>(); },
                             [](Sequence& sequence, const std::string& text, const std::string& source) {
                               static_cast<FakePpg&>(sequence).parse(text, source);
                             });
}

// The fakes never touch the simulation they compile into.
inline Simulation& noSimulation() {
  alignas(64) static char storage[256];
  return *reinterpret_cast<Simulation*>(storage);
}

}  // namespace test_kinds
