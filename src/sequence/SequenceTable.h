#pragma once
// A pulse sequence written as a table of time slots (delays, pulses on up to
// three RF channels, coherence-order filters, user-channel periods). It compiles
// into one frame of the simulation's timeline.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "library/Sequence.h"
#include "sequence/SETElem.h"

class SequenceTable : public Sequence {
  QV_OBJECT_TAG(SequenceTable, Sequence)

  // Throws std::runtime_error (or a JSON error) when the document is not a table.
  explicit SequenceTable(const json& document);
  ~SequenceTable() override;

  ObjectType type() const override { return OBJ_TABLE; }
  void to_json(json& document) const override;
  void from_json(const json& document) override;

  void compile(Simulation& sim) override;
  std::set<std::string> dependent_vars() const override;

  // Row operations of the sequence editor; each change marks the sequence modified.
  std::shared_ptr<SETElem>& row(unsigned row);
  bool insert_row(unsigned pos, std::shared_ptr<SETElem> elem);
  bool replace_row(unsigned row, std::shared_ptr<SETElem> elem);
  bool delete_row(unsigned row);
  bool move_row(unsigned from, unsigned to);
  bool swap_rows(unsigned a, unsigned b);
  const std::vector<std::shared_ptr<SETElem>>& table() const { return _table; }
  bool isHomonuclear() const { return _homonuclear; }

  // Lets Sequence::factory build tables from library records.
  static void registerKind();

 private:
  json _document;
  bool _homonuclear = true;
  std::vector<std::shared_ptr<SETElem>> _table;
  json _channels;
};

// The row list of a table document (the whole document: user channels look up
// "channels"). Throws on the first malformed slot.
void from_json(const json& document, std::vector<std::shared_ptr<SETElem>>& rows);
