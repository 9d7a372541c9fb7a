// Reader frame: files, blocks (neighbour and child), records, "$$" comments.
#include "jcampdx/ParserJcampDx.h"

#include <iostream>
#include <sstream>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"

namespace jcampdx {

namespace {
const MessageList none;
const std::map<std::string, size_t> no_record_errors;

bool notRecordStart(Parser& p, int cp) { return cp != 0 && !p.starts_with("##"); }

// Normalised labels the block reader asks about for every record.
constexpr std::string_view kTitle = "TITLE";
constexpr std::string_view kEnd = "END";
}  // namespace

// ---- front end -------------------------------------------------------------

bool ParserJcampDx::loadString(Ldrset& set, const std::string& text, const std::string& /*name*/) {
  _reader = std::make_shared<internal::ParserJcampDx>(Parser::Borrowed{}, text);
  const bool ok = _reader->parse_jcampdx(set);
  _reader->releaseText();
  return ok;
}

bool ParserJcampDx::loadFile(Ldrset& set, const std::string& path) {
  std::string contents;
  if (readFileString(path, contents)) {
    if (Parser::debugEnv() >= 2) std::cerr << "parsing " << contents.size() << " bytes\n";
    return loadString(set, contents, path);
  }
  _reader = std::make_shared<internal::ParserJcampDx>();
  _reader->add_error("unable to read file '" + path + "'");
  return false;
}

const MessageList& ParserJcampDx::get_errors() const { return _reader ? _reader->get_errors() : none; }

const MessageList& ParserJcampDx::get_warnings() const { return _reader ? _reader->get_warnings() : none; }

const std::map<std::string, size_t>& ParserJcampDx::get_record_errors() const {
  return _reader ? _reader->record_errors() : no_record_errors;
}

namespace internal {

// ---- reader ----------------------------------------------------------------

ParserJcampDx::ParserJcampDx() : _required_labels{"TITLE", "JCAMPDX", "DATATYPE", "ORIGIN", "OWNER"} {
  setCommentOpener("$$");
}

ParserJcampDx::ParserJcampDx(const std::string& text)
    : Parser(text), _required_labels{"TITLE", "JCAMPDX", "DATATYPE", "ORIGIN", "OWNER"} {
  setCommentOpener("$$");
}

ParserJcampDx::ParserJcampDx(Borrowed, const std::string& text)
    : Parser(Borrowed{}, text), _required_labels{"TITLE", "JCAMPDX", "DATATYPE", "ORIGIN", "OWNER"} {
  setCommentOpener("$$");
}

bool ParserJcampDx::parse_jcampdx(Ldrset& set) {
  eat_whitespace();
  if (!parse_blocks(set)) return false;
  for (const std::string& label : _required_labels)
    if (!set.labelExists(label)) add_warning("jcamp file missing required core label: '" + label + "'");
  if (eof()) return true;
  add_error("Entire file not parsed.  Remaining bytes:" + std::to_string(textSize() - offset()));
  return false;
}

bool ParserJcampDx::parse_blocks(Ldrset& set) {
  if (!parse_block(set)) return false;
  do {
    auto block = std::make_shared<Ldrset>();
    const Mark start = mark();
    if (parse_block(*block)) {
      set.addBlock(block);
      if (_debug >= 2) std::cerr << pos() << " added neighbor block\n";
      continue;
    }
    pop_error();
    _errors_noted = std::min(_errors_noted, get_errors().size());
    if (block->size() > 0) set.addBlock(block);
    backUp(start);
    break;
  } while (!eof());
  return true;
}

bool ParserJcampDx::parse_block(Ldrset& set) {
  if (_block_depth >= kMaxBlockDepth) {
    add_error("blocks nested deeper than " + std::to_string(kMaxBlockDepth) + " levels");
    _errors_noted = get_errors().size();
    return false;
  }
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(_block_depth);

  Ldr first;
  bool have_first = parse_ldr(set, first);
  note_record_errors();
  while (!have_first && _label_line_skipped) {
    have_first = parse_ldr(set, first);
    note_record_errors();
  }
  if (!have_first) {
    add_block_error_at(_record_start, "No JCAMP-DX records found.");
    return false;
  }
  const Position first_at = _record_start;
  if (_record_key == kEnd) {
    add_block_error_at(first_at, "END record with no data.");
    return false;
  }
  if (_record_key != kTitle) {
    add_warning_at(first_at, "expected first record to be TITLE, got:" + first.label());
    set.addLdr(Ldr(REC_TEXT, "Missing Title", "TITLE"), true);
  }
  first.setComment(_pending_comment);
  _pending_comment.clear();
  set.addLdr(std::move(first), _record_key, true);

  Ldr record;
  while (true) {
    if (eof()) {
      add_warning("missing END");
      Ldr end("END");
      end.setComment("Missing END");
      set.addLdr(end, true);
      eat_whitespace();
      return true;
    }
    const Mark start = mark();
    const bool read = parse_ldr(set, record);
    note_record_errors();
    if (!read) continue;
    const bool is_end = _record_key == kEnd;
    if (_record_key == kTitle) {
      backUp(start);
      auto child = std::make_shared<Ldrset>();
      if (parse_blocks(*child)) {
        set.addChildBlock(child);
        if (_debug >= 2) std::cerr << pos() << " added child block " << bounded_text::ShownName(record.label()) << "\n";
        continue;
      }
      if (_debug != 0) std::cerr << pos() << " error: fail block " << bounded_text::ShownName(record.label()) << "\n";
      add_block_error_at(start.position, "sub-block parse failed");
      return false;
    }
    if (!record.label().empty()) {
      if (_debug >= 2) std::cerr << pos() << " adding " << bounded_text::ShownName(record.label()) << "\n";
      record.setComment(_pending_comment);
      _pending_comment.clear();
      // A record whose label the block has already is not taken (nor moved).
      const uint64_t records_before = set.size();
      set.addLdr(std::move(record), _record_key, true);
      if (set.size() == records_before) add_warning_at(_record_start, "duplicate record: '" + record.label() + "'\n");
    }
    if (is_end) {
      if (_debug >= 2) std::cerr << pos() << " END\n";
      eat_whitespace();
      return true;
    }
  }
}

std::string ParserJcampDx::number_text(double value) {
  std::ostringstream out;
  out.precision(15);
  out << value;
  return out.str();
}

bool ParserJcampDx::skip_to_next_record() {
  if (starts_with("##")) return false;  // the usual case: a record follows at once
  return !consume_while([this](int cp) { return notRecordStart(*this, cp); }).empty();
}

bool ParserJcampDx::onlyBlankUntilNextRecord(size_t from) const {
  const std::string_view s = text();
  size_t i = from;
  while (i < s.size()) {
    if (is_whitespace(s[i])) {
      ++i;
    } else if (s.compare(i, 2, "$$") == 0) {
      while (i < s.size() && s[i] != '\n' && s[i] != '\r') ++i;
    } else {
      return s.compare(i, 2, "##") == 0;
    }
  }
  return true;
}

void ParserJcampDx::note_new_record_errors() {
  if (get_errors().size() > _errors_noted) _record_errors.emplace(_record_key, _errors_noted);
  _errors_noted = get_errors().size();
}

void ParserJcampDx::add_block_error_at(const Position& where, std::string_view message) {
  add_error_at(where, message);
  _errors_noted = get_errors().size();
}

bool ParserJcampDx::parse_ldr(Ldrset& set, Ldr& record) {
  record.clear();
  _label_line_skipped = false;
  skip_to_next_record();
  _record_start = position();
  if (starts_with("##")) {
    step_plain('#');
    step_plain('#');
  } else if (next_cp(true) != '#' || next_cp(true) != '#') {
    return false;
  }

  record.setLabel(consume_while([](int cp) { return cp != 0 && cp != '=' && cp != '\n'; }));
  _record_key = Label::normalise(record.label());
  const std::string& label = _record_key;
  if (label == kEnd) {
    consume_while([](int cp) { return cp == '='; });
    return true;
  }
  next_cp(false);
  const Position after_label = position();
  if (next_cp(true) != '=') {
    // A line of its own without "=" (a banner, a note) holds no value to lose:
    // the reader names it and goes on. Lines under it might be data: then it is an error.
    if (onlyBlankUntilNextRecord(after_label.offset)) {
      add_warning_at(after_label, "expecting '=' after label");
      _label_line_skipped = true;
    } else {
      add_error_at(after_label, "expecting '=' after label");
    }
    return false;
  }
  eat_blanks();

  const record_type_info& info = get_ds_type(label);
  const uint64_t points_before = points_in(set);
  const size_t errors_before = get_errors().size();
  if (_debug != 0) _pending_comment = "ds type=" + std::to_string(static_cast<int32_t>(info.form));

  bool ok = false;
  switch (info.form) {
    case DS_TEXT:
      ok = parse_text(record);
      break;
    case DS_STRING:
      ok = parse_string(record);
      break;
    case DS_AFFN:
      ok = parse_affn(set, record, info.data_points);
      break;
    case DS_ASDF:
      ok = parse_asdf(set, record);
      break;
    case DS_DATA_TABLE:
      ok = parse_data_table(set, record);
      break;
    case DS_COMMENT:
      ok = parse_comment(record);
      break;
    default: {
      const std::string& written = record.label();
      if (next_cp(false) == '<') {
        ok = parse_string(record);
      } else if (!written.empty() && (written[0] == '.' || written[0] == '$')) {
        ok = parse_affn_value(set, record, 0, true);
      } else {
        if (_debug != 0) add_warning_at(_record_start, "unknown label: '" + written + "'\n");
        ok = parse_text(record);
      }
      break;
    }
  }
  next_cp(false);
  const Position left_over = position();
  if (skip_to_next_record()) add_error_at(left_over, "incomplete ldr parse");
  if (ok && info.data_points && get_errors().size() == errors_before) check_npoints(set, points_before);
  return ok;
}

void ParserJcampDx::eat_comments() {
  if (!starts_with(commentOpener())) return;
  setCommentHook(false);
  next_cp(true);
  next_cp(true);
  _pending_comment += consume_while([](int cp) { return cp != 0 && cp != '\r' && cp != '\n'; });
  if (_debug >= 2) std::cerr << pos() << " comment: /*" << bounded_text::Capped(_pending_comment) << "*/\n";
  setCommentHook(true);
}

}  // namespace internal
}  // namespace jcampdx
