#pragma once
// JCAMP-DX reader: a front end that reads a text or file into a record set and
// keeps the errors and warnings of the last read, and the recursive-descent
// reader proper on the Parser scanner. Bad input never throws: it becomes
// position-stamped messages and a false result.
#include <complex>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "jcampdx/Ldr.h"
#include "jcampdx/Ldrset.h"
#include "jcampdx/Parser.h"

namespace jcampdx {

enum data_set_form : int32_t {
  DS_TEXT = 0,
  DS_STRING = 1,
  DS_AFFN = 2,
  DS_ASDF = 3,
  DS_DATA_TABLE = 4,
  DS_COMMENT = 5,
  DS_UNLISTED = 6,
};

namespace internal {

class ParserJcampDx final : public Parser {
 public:
  struct record_type_info {
    record_type_info(data_set_form f, bool points) : form(f), data_points(points) {}
    data_set_form form;
    bool data_points;
  };

  enum var_list_type : int32_t {
    VL_NONE = 0,
    VL_XYY = 1,
    VL_XYXY = 2,
    VL_XYZ = 3,
    VL_XRR = 4,
    VL_XII = 5,
  };

  // Limits that keep a hostile file from exhausting the stack or memory.
  static constexpr int kMaxBlockDepth = 16;
  static constexpr int kMaxGroupDepth = 32;
  static constexpr uint64_t kMaxDataPoints = uint64_t{1} << 20;  // over all blocks of one text

  ParserJcampDx();
  explicit ParserJcampDx(const std::string& text);
  ParserJcampDx(Borrowed, const std::string& text);
  ~ParserJcampDx() = default;

  bool parse_jcampdx(Ldrset& set);
  bool parse_blocks(Ldrset& set);
  bool parse_block(Ldrset& set);
  bool parse_ldr(Ldrset& set, Ldr& record);
  void eat_comments() override;

  // Label table and variable lists.
  static const record_type_info& get_ds_type(const std::string& key);
  static var_list_type get_vl_type(const std::string& text);
  var_list_type look_var_list(Ldr& ldr);

  // Value readers.
  bool parse_text(Ldr& ldr);
  bool parse_string(Ldr& ldr);
  bool parse_comment(Ldr& ldr);
  bool parse_affn(Ldrset& set, Ldr& ldr, bool data_points);
  bool parse_data_table(Ldrset& set, Ldr& ldr);
  bool parse_asdf(Ldrset& set, Ldr& ldr);

  const std::string& pending_comment() const { return _pending_comment; }
  // Where in get_errors() the first error of each record that holds one stands, by
  // the record's normalised label. Only errors outside records are ever taken back.
  const std::map<std::string, size_t>& record_errors() const { return _record_errors; }
  // DIF Y-checks compared so far (each one passed or was reported).
  uint64_t ychecks_compared() const { return _ychecks_compared; }

 private:
  // A saved place to come back to: the scanner position and the comment that was pending there.
  struct Mark {
    Position position;
    std::string pending_comment;
  };
  Mark mark() const { return {position(), _pending_comment}; }
  void backUp(const Mark& m) {
    setPosition(m.position);
    _pending_comment = m.pending_comment;
  }

  struct AsdfTable;
  void asdf_abscissa(Ldrset& set, AsdfTable& t, const Position& where);
  void asdf_scan(Ldrset& set, AsdfTable& t);
  void asdf_end_token(AsdfTable& t);
  void asdf_repeat(AsdfTable& t);
  void asdf_fail(AsdfTable& t, const std::string& message);
  void asdf_separator(Ldrset& set, AsdfTable& t, const Position& where, bool newline);
  void asdf_check_y(AsdfTable& t, double check);

  // Numbers, strings and groups of a record's own value. A record that may hold
  // text (a user-defined "$" or "." label) keeps a word such as "1eretic" as text.
  bool parse_affn_value(Ldrset& set, Ldr& ldr, int depth, bool may_be_text);
  // Text within such a value; in a record that holds numbers only, text that
  // reads as a number that is not finite is an error.
  void parse_number_text(Ldr& ldr, bool may_be_text);
  // Data-point tables: a loop over the text that takes numbers and separators in
  // one pass, and one character at a time through the scanner for the rest.
  struct AffnTable;
  bool parse_affn_points(Ldrset& set, var_list_type kind);
  bool affn_scan(Ldrset& set, AffnTable& table);
  bool affn_separator(Ldrset& set, AffnTable& table, bool line_end, bool at_end);
  // A table whose point count differs from its NPOINTS record gets a warning at the table.
  void check_npoints(const Ldrset& set, uint64_t points_before);
  // A number in a message: shortest form, integers without a fraction.
  static std::string number_text(double value);
  static uint64_t points_in(const Ldrset& set) { return set.getYdata().size() + set.getXYdata().size(); }
  // Data points go through these, so one budget covers every block of the text.
  void storeY(Ldrset& set, double y) {
    set.addYPoint(y);
    ++_points_read;
  }
  void storeXY(Ldrset& set, std::complex<double> point) {
    set.addXYPoint(point);
    ++_points_read;
  }
  bool skip_to_next_record();
  // Notes the errors the record just read added, if any: one compare per record, so
  // the speed of a read without errors is untouched.
  void note_record_errors() {
    if (get_errors().size() != _errors_noted) note_new_record_errors();
  }
  void note_new_record_errors();
  // An error between records, which no record holds.
  void add_block_error_at(const Position& where, std::string_view message);
  // Nothing but whitespace and comments from `from` to the next record or the end.
  bool onlyBlankUntilNextRecord(size_t from) const;

  std::set<std::string> _required_labels;
  std::string _pending_comment;
  Position _record_start;            // the "##" of the record being read
  std::string _record_key;           // its label, normalised
  bool _label_line_skipped = false;  // the last record was a label line without "=", passed with a warning
  uint64_t _ychecks_compared = 0;
  int _block_depth = 0;
  uint64_t _points_read = 0;
  // Last: the fields above are the ones every number reads.
  std::map<std::string, size_t> _record_errors;
  size_t _errors_noted = 0;  // errors already given to a record or to none
};

}  // namespace internal

class ParserJcampDx {
 public:
  bool loadString(Ldrset& set, const std::string& text, const std::string& name);
  bool loadFile(Ldrset& set, const std::string& path);
  const MessageList& get_errors() const;
  const MessageList& get_warnings() const;
  uint64_t ychecks_compared() const { return _reader ? _reader->ychecks_compared() : 0; }
  // The first error of each record of the last read that holds one: its index in
  // get_errors(), by the record's normalised label.
  const std::map<std::string, size_t>& get_record_errors() const;

 private:
  std::shared_ptr<internal::ParserJcampDx> _reader;
};

}  // namespace jcampdx
