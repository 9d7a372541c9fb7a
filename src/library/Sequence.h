#pragma once
// Abstract pulse sequence: what the simulation plays. Concrete kinds (table
// sequences, pulse programs) live in higher layers and register a maker with the
// factory, so this layer never includes them.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "library/ObjectLibraryThing.h"
#include "sigs/sigs.h"

class Simulation;

class Sequence : public ObjectLibraryThing {
  QV_OBJECT_TAG(Sequence, ObjectLibraryThing)

  Sequence();
  explicit Sequence(const json& record);
  ~Sequence() override;

  void set_name(const std::string& name) override;

  virtual void compile(Simulation& sim) = 0;
  // Records the message of a failed compile instead of throwing it.
  virtual bool compile_nothrow(Simulation& sim);
  // Why the last compile_nothrow failed, located where the sequence knows the
  // place; empty after one that succeeded.
  const std::string& failure() const { return _failure; }
  // Whether the last compile_nothrow failed because memory ran out.
  bool ran_out_of_memory() const { return _out_of_memory; }
  // Why the sequence's text did not parse; empty when it did (or has no text).
  virtual std::string parse_failure() const { return {}; }
  // Names of the system variables the compiled timeline depends on: the
  // couplings J12, J13, J23 and the offsets O1, O2, O3 that it reads.
  virtual std::set<std::string> dependent_vars() const = 0;
  virtual int ndim() const { return 1; }
  virtual const std::string& path() const { return _path; }
  virtual void set_path(const std::string& path);
  virtual bool is_modified() const { return _modified; }
  virtual void set_modified(bool modified);
  virtual void dump(std::ostream& out) const;

  void add_error(const std::string& text) { _errors.push_back(text); }
  void clear_errors() { _errors.clear(); }
  const std::vector<std::string>& get_errors() const { return _errors; }
  const json& spin_system() const { return _spin_system; }

  // Emitted whenever the sequence is marked modified.
  sigs::Signal<void()> changed;

  // Builds the sequence of the record's kind; empty for a kind no one registered.
  static std::unique_ptr<Sequence> factory(const json& record);
  // Why the record makes no sequence that the library or a workspace could hand
  // out, naming the member ("its \"menu_path\" is not an array of texts"); empty
  // when factory builds one from it. A program that does not parse is no fault
  // here: it is kept, with its error, as the editor shows it; its text is not read.
  static std::string recordProblem(const json& record);
  // The sequence factory builds from the record, when it finds no fault that
  // recordProblem names; otherwise empty, with the fault in `problem`.
  static std::unique_ptr<Sequence> fromCheckedRecord(const json& record, std::string& problem);
  // A JSON record, or else pulse-program text parsed under the source name "-".
  static std::unique_ptr<Sequence> factory(std::istream& in);
  // Pulse-program text parsed under the source name; a program that does not
  // parse comes back with its located error (parse_failure), so that it can be
  // shown, edited and reported. Empty when no kind reads program text.
  static std::unique_ptr<Sequence> fromProgramText(const std::string& text, const std::string& source);
  // Why pulse-program text does not parse ("" when it parses), found without
  // keeping more of the program than the kind must; empty when no kind reads
  // program text.
  static std::optional<std::string> checkProgramText(const std::string& text, const std::string& source);

  // Each concrete kind registers how it is built from a record.
  using RecordMaker = std::function<std::unique_ptr<Sequence>(const json& record)>;
  static void registerKind(ObjectType kind, RecordMaker maker);
  // The kind that reads plain text (pulse programs): an empty sequence and a
  // parser that fills it, so a failed parse still yields the sequence with its error.
  using EmptyMaker = std::function<std::unique_ptr<Sequence>()>;
  using TextParser = std::function<void(Sequence&, const std::string& text, const std::string& source)>;
  // The checker answers the parse failure; without one, a check parses in full.
  using TextChecker = std::function<std::string(const std::string& text, const std::string& source)>;
  static void registerTextKind(EmptyMaker make, TextParser parse, TextChecker check = {});

 protected:
  void _to_json(json& target) const;
  void _from_json(const json& record);

 private:
  bool _modified = false;
  std::vector<std::string> _errors;
  std::string _failure;
  bool _out_of_memory = false;
  std::string _path;
  json _spin_system;
};
