#include "library/Sequence.h"
#include "foundation/JsonIntegers.h"

#include <iterator>
#include <map>
#include <ostream>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "library/LibraryFiles.h"
#include "library/RecordValidity.h"

namespace {

constexpr char kModifiedKey[] = "modified";
constexpr char kProgramKey[] = "ppg";
constexpr char kNotARecord[] = "it is not a sequence record (a JSON object)";

bool isTextList(const json& value) {
  if (!value.is_array()) return false;
  for (const json& element : value)
    if (!element.is_string()) return false;
  return true;
}

// The kind factory builds from the record: its "type", else its payload.
int recordKind(const json& record) {
  if (record.contains(TYPE_KEY)) return jsonInteger<int>(record[TYPE_KEY], "sequence type");
  if (record.contains(kProgramKey)) return ObjectLibraryThing::OBJ_PPG;
  if (record.contains("table")) return ObjectLibraryThing::OBJ_TABLE;
  return ObjectLibraryThing::OBJ_UNKNOWN;
}

struct SequenceKinds {
  std::map<int, Sequence::RecordMaker> record_makers;
  Sequence::EmptyMaker make_text_sequence;
  Sequence::TextParser parse_text;
  Sequence::TextChecker check_text;
};

// Built on first use, so kinds may register from static initialisers.
SequenceKinds& kinds() {
  static SequenceKinds table;
  return table;
}

// The maker registered for the record's kind; null when no one registered one.
const Sequence::RecordMaker* makerFor(const json& record) {
  const auto maker = kinds().record_makers.find(recordKind(record));
  return maker != kinds().record_makers.end() && maker->second ? &maker->second : nullptr;
}

}  // namespace

Sequence::Sequence() : ObjectLibraryThing(std::string("Sequence")) {}

Sequence::Sequence(const json& record) : ObjectLibraryThing(record) {
  _modified = record.value(kModifiedKey, false);
  if (record.contains(SPINSYSTEM_KEY)) _spin_system = record[SPINSYSTEM_KEY];
}

Sequence::~Sequence() = default;

void Sequence::set_name(const std::string& name) {
  ObjectLibraryThing::set_name(name);
  set_modified(true);
}

bool Sequence::compile_nothrow(Simulation& sim) {
  clear_errors();
  _failure.clear();
  _out_of_memory = false;
  try {
    compile(sim);
    return true;
  } catch (const std::bad_alloc&) {
    _out_of_memory = true;
    _failure = "Not enough memory to compile the sequence.\n";
    add_error(_failure);
    return false;
  } catch (const std::exception& e) {
    _failure = e.what();
    add_error(e.what());
    return false;
  }
}

void Sequence::set_path(const std::string& path) {
  _path = path;
  set_modified(true);
}

void Sequence::set_modified(bool modified) {
  _modified = modified;
  if (modified) changed();
}

void Sequence::dump(std::ostream& out) const { serialize(out); }

void Sequence::_to_json(json& target) const {
  ObjectLibraryThing::_to_json(target);
  target[kModifiedKey] = is_modified();
  if (!_spin_system.is_null()) target[SPINSYSTEM_KEY] = _spin_system;
}

void Sequence::_from_json(const json& record) {
  ObjectLibraryThing::_from_json(record);
  _modified = record.value(kModifiedKey, false);
  if (record.contains(SPINSYSTEM_KEY)) _spin_system = record[SPINSYSTEM_KEY];
}

void Sequence::registerKind(ObjectType kind, RecordMaker maker) { kinds().record_makers[kind] = std::move(maker); }

void Sequence::registerTextKind(EmptyMaker make, TextParser parse, TextChecker check) {
  kinds().make_text_sequence = std::move(make);
  kinds().parse_text = std::move(parse);
  kinds().check_text = std::move(check);
}

std::string Sequence::recordProblem(const json& record) {
  if (!record.is_object()) return kNotARecord;
  // A program that does not parse is no fault, so its text is not read here: a
  // long one would take its parse's memory once more at every import.
  json withoutProgram = json::object();
  for (const auto& [key, value] : record.items())
    if (key != kProgramKey) withoutProgram[key] = value;
  if (record.contains(kProgramKey)) withoutProgram[kProgramKey] = json::array();
  std::string problem;
  (void)fromCheckedRecord(withoutProgram, problem);
  return problem;
}

std::unique_ptr<Sequence> Sequence::fromCheckedRecord(const json& record, std::string& problem) {
  problem.clear();
  if (!record.is_object()) {
    problem = kNotARecord;
    return nullptr;
  }
  // Copied only when the "type" is read in another form (2.0 as 2).
  json copy;
  const auto type = record.find(TYPE_KEY);
  if (type != record.end() && !type->is_number_unsigned()) {
    copy = record;
    record_validity::normaliseType(copy);
  }
  const json& normalised = copy.is_null() ? record : copy;
  problem = record_validity::invalidMember(normalised);
  // The members every sequence reads, named here: the reader's own error would not say which.
  for (const char* key : {GROUPS_KEY, MENUPATH_KEY})
    if (problem.empty() && normalised.contains(key) && !isTextList(normalised[key]))
      problem = std::string("its \"") + key + "\" is not an array of texts";
  if (problem.empty() && normalised.contains(kModifiedKey) && !normalised[kModifiedKey].is_boolean())
    problem = std::string("its \"") + kModifiedKey + "\" is neither true nor false";
  if (!problem.empty()) return nullptr;
  const Sequence::RecordMaker* maker = makerFor(normalised);
  if (!maker) {
    problem = "it is not a sequence: neither its \"type\" nor a \"table\" or \"ppg\" member makes it one";
    return nullptr;
  }
  try {
    std::unique_ptr<Sequence> sequence = (*maker)(normalised);
    if (!sequence) problem = "it does not read as a sequence";
    return sequence;
  } catch (const std::exception& e) {
    problem = std::string("it does not read as a sequence: ") + bounded_text::Capped(e.what());
  }
  return nullptr;
}

std::unique_ptr<Sequence> Sequence::factory(const json& record) {
  if (const Sequence::RecordMaker* maker = makerFor(record)) return (*maker)(record);
  const std::string shown = record.contains(TYPE_KEY) ? bounded_text::CappedDump(record[TYPE_KEY]) : "none";
  QVLOG(WARN, "Unknown sequence type: '", shown, "'\n");
  return nullptr;
}

std::unique_ptr<Sequence> Sequence::factory(std::istream& in) {
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    return factory(library_files::parseJson(text, json_depth::kMaxValueDepth));
  } catch (...) {
    // Not a JSON record of a sequence: read it as pulse-program text.
  }
  return fromProgramText(text, "-");
}

std::unique_ptr<Sequence> Sequence::fromProgramText(const std::string& text, const std::string& source) {
  std::unique_ptr<Sequence> sequence;
  try {
    const SequenceKinds& table = kinds();
    if (!table.make_text_sequence || !table.parse_text)
      throw std::runtime_error("no sequence kind reads pulse-program text");
    sequence = table.make_text_sequence();
    table.parse_text(*sequence, text, source);
  } catch (const std::exception& e) {
    if (sequence) sequence->add_error(e.what());
    QVLOG(INFO2, "Parsing sequence stream failed:", WithoutLineBreak(e.what()), "\n");
  }
  return sequence;
}

std::optional<std::string> Sequence::checkProgramText(const std::string& text, const std::string& source) {
  if (const TextChecker& check = kinds().check_text) {
    try {
      return check(text, source);
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  }
  const std::unique_ptr<Sequence> sequence = fromProgramText(text, source);
  if (!sequence) return std::nullopt;
  return sequence->parse_failure();
}
