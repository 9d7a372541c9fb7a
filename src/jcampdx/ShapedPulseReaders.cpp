// Reading shaped pulses from files and texts: JCAMP-DX shape text, the JSON
// library record and Varian RF shape text.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <locale.h>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "foundation/BoundedText.h"
#include "foundation/JsonDepth.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "jcampdx/ConflictMarkers.h"
#include "jcampdx/FiniteNumbers.h"
#include "jcampdx/Ldrset.h"
#include "jcampdx/ParserJcampDx.h"
#include "jcampdx/ShapedPulse.h"

namespace {

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// The line, as an editor counts it, of the first record under `label` (compared
// by its normalised form); 0 when the text has none. Only a refusal asks.
int recordLine(std::string_view text, const std::string& label) {
  const std::string key = jcampdx::Label::normalise(label);
  int line = 1;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = begin;
    while (end < text.size() && !isLineBreak(text[end])) ++end;
    std::string_view content = text.substr(begin, end - begin);
    while (!content.empty() && (content.front() == ' ' || content.front() == '\t')) content.remove_prefix(1);
    const size_t equals = content.find('=');
    if (content.substr(0, 2) == "##" && equals != std::string_view::npos &&
        jcampdx::Label::normalise(std::string(content.substr(2, equals - 2))) == key)
      return line;
    begin = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++line;
  }
  return 0;
}

// Whether a record's value goes into the pulse: its point table, the numbers that
// place and scale the table, and the shape's own numbers.
bool shapesThePulse(const std::string& label) {
  static const std::set<std::string> kShapeNumbers = {"FIRSTX",  "LASTX",      "DELTAX",      "NPOINTS",      "XFACTOR",
                                                      "YFACTOR", "SHAPEBWFAC", "SHAPETOTROT", "SHAPEINTEGFAC"};
  return jcampdx::internal::ParserJcampDx::get_ds_type(label).data_points || kShapeNumbers.count(label) > 0;
}

}  // namespace

bool ShapedPulse::readFile(const std::string& path) {
  // A device, a directory or a huge file is no shape file; never read it into memory.
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!error && std::filesystem::exists(status)) {
    if (!std::filesystem::is_regular_file(status)) {
      QVLOG(WARN, "not a regular file: ", bounded_text::QuotedName(path), "\n");
      _read_error = "not a regular file";
      return false;
    }
    const uintmax_t bytes = std::filesystem::file_size(path, error);
    if (error || bytes > kMaxShapeFileBytes) {
      QVLOG(WARN, "shape file too large (over ", kMaxShapeFileBytes, " bytes): ", bounded_text::QuotedName(path), "\n");
      _read_error = "file too large";
      return false;
    }
  }
  std::string text;
  if (!readFileString(path, text)) {
    _read_error = "unable to open " + bounded_text::QuotedName(path);
    return false;
  }
  if (!readString(text, cxx_basename(path))) return false;
  set_desc(path);
  return true;
}

bool ShapedPulse::readString(const std::string& text, const std::string& name, std::string_view before) {
  _read_error.clear();
  _read_warnings.clear();
  if (text.compare(0, 7, "##TITLE") == 0) return readStringJcamp(text, name, before);
  try {
    ShapedPulse pulse;
    pulse.from_json(json_depth::parse(text, json_depth::kMaxValueDepth));
    *this = std::move(pulse);
    _read_error.clear();
    return true;
  } catch (...) {}
  return readStringVarian(text, name);
}

bool ShapedPulse::readStringJcamp(const std::string& text, const std::string& name, std::string_view before) {
  // Nothing the reader meets may escape to the library or the explorer: any
  // failure is logged and refused, and the pulse is left as it was.
  _read_error.clear();
  _read_warnings.clear();
  const jcampdx::TextOrigin origin(before);
  if (refuseConflictMarkers(text, origin)) return false;
  try {
    return readJcampRecords(text, name, origin);
  } catch (const std::exception& e) {
    _read_error = origin.locate(e.what());
    QVLOG(WARN, "jcamp pulse ", bounded_text::QuotedName(name), " not read: ", bounded_text::Capped(_read_error), "\n");
  } catch (...) {
    QVLOG(WARN, "jcamp pulse ", bounded_text::QuotedName(name), " not read\n");
    _read_error = "jcamp pulse not read";
  }
  return false;
}

bool ShapedPulse::readJcampRecords(const std::string& text, const std::string& name,
                                   const jcampdx::TextOrigin& origin) {
  jcampdx::Ldrset set;
  jcampdx::ParserJcampDx parser;
  const bool loaded = parser.loadString(set, text, name);
  // A shape whose table the reader faulted (a failed Y-check, an unpaired value, a
  // number that is not finite) would drive the simulation with wrong points; an
  // error in a record the pulse takes nothing from is only shown.
  std::optional<size_t> fault;  // the first error of such a record
  for (const auto& [label, index] : parser.get_record_errors())
    if (shapesThePulse(label) && index < parser.get_errors().size() && (!fault || index < *fault)) fault = index;
  if (!loaded || fault) {
    const MessageList& all = parser.get_errors();
    std::string errors;
    for (const std::string_view error : all) (errors += errors.empty() ? "" : ",") += origin.locate(error);
    QVLOG(WARN, "jcamp pulse data invalid:", bounded_text::Capped(errors), "\n");
    _read_error = fault         ? origin.locate(all[*fault])
                  : all.empty() ? "jcamp pulse data invalid"
                                : origin.locate(all.front());
    return false;
  }
  _read_warnings.reserve(parser.get_errors().size() + parser.get_warnings().size());
  for (const MessageList* messages : {&parser.get_errors(), &parser.get_warnings()}) {
    for (const std::string_view message : *messages) {
      _read_warnings.emplace_back(WithoutLineBreak(origin.locate(message)));
      // The message quotes the file's byte at its place, which may be any byte.
      QVLOG(WARN, "jcamp pulse ", bounded_text::QuotedName(name), ": ", bounded_text::Capped(_read_warnings.back()),
            "\n");
    }
  }
  const bool has_datatype = set.labelExists("DATA TYPE");
  const std::string datatype =
      has_datatype && set.getLdr("DATA TYPE").size() > 0 ? set.getString("DATA TYPE", 0) : std::string();
  const int32_t dim = set.dataDim();
  if (dim != 1 && dim != 2) {
    QVLOG(WARN, "jcamp data type/dim:", bounded_text::ShownName(datatype), " / ", static_cast<uint32_t>(dim), "\n");
    _read_error = "no data table";
    return false;
  }
  // A wrong data type does not refuse the text: what is no shape the import
  // tells by its content before it gets here.
  if (!has_datatype)
    QVLOG(WARN, "Pulse has no DATA TYPE, read as 'Shape Data'\n");
  else if (datatype != "Shape Data")
    QVLOG(WARN, "Pulse DATA TYPE not 'Shape Data'\n");

  const uint32_t npoints = set.npoints();
  Points points(static_cast<Eigen::Index>(npoints));
  for (uint32_t i = 0; i < npoints; ++i) {
    const std::complex<double> point =
        dim == 1 ? std::complex<double>(set.getYdata().at(i), 0.0) : set.getXYdata().at(i);
    points[static_cast<Eigen::Index>(i)] = {point.real() / 100.0, point.imag()};
  }

  // A record that is missing or refused by its getter leaves the number clear()
  // gives, but the integral starts at 0: validate then estimates it from the points.
  struct Number {
    const char* label;
    double value;
  };
  Number numbers[] = {{"$SHAPE_BWFAC", kClearedTimeBw}, {"$SHAPE_TOTROT", kClearedRotDeg}, {"$SHAPE_INTEGFAC", 0.0}};
  for (Number& number : numbers) {
    try {
      number.value = set.getDouble(number.label, 0);
    } catch (...) {}
    // The reader has named a number text that is not finite where it stands; what
    // is left is a word, which reads as no number and would be stored as null.
    if (!std::isfinite(number.value)) {
      const int line = recordLine(text, number.label);
      _read_error = (line > 0 ? "Line:" + std::to_string(origin.line(line)) + " error: " : std::string()) +
                    number.label + " is not a finite number";
      QVLOG(WARN, "jcamp pulse ", bounded_text::QuotedName(name), ": ", bounded_text::Capped(_read_error), "\n");
      return false;
    }
  }
  if (!points.allFinite()) {
    QVLOG(WARN, "jcamp pulse ", bounded_text::QuotedName(name), ": a point is not finite\n");
    _read_error = "a point is not finite";
    return false;
  }

  clear();
  set_name(name);
  auto read = [](auto&& assign) {
    try {
      assign();
    } catch (...) {}
  };
  read([&] { set_desc(set.getString("TITLE", 0)); });
  read([&] { _datatype = set.getString("DATA TYPE", 0); });
  read([&] { _exmode = set.getString("$SHAPE_EXMODE", 0); });
  _timebw = numbers[0].value;
  _rotdeg = numbers[1].value;
  _integral = numbers[2].value;
  _format = SHAPE_AMP_PHASE_DEG;
  _data = std::move(points);
  validate();
  return true;
}

namespace {

locale_t cLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c_locale;
}

// White space as scanf sees it in the C locale, without a call per character.
bool isScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One "%s" field: skips white space, then takes the run of non-white characters.
bool scanWord(const char*& p, std::string& word) {
  while (isScanSpace(*p)) ++p;
  const char* start = p;
  while (*p && !isScanSpace(*p)) ++p;
  word.assign(start, p);
  return !word.empty();
}

// One "%lf" field: skips white space, then reads a floating-point number.
bool scanNumber(const char*& p, double& value) {
  while (isScanSpace(*p)) ++p;
  char* end = nullptr;
  value = strtod_l(p, &end, cLocale());
  if (end == p) return false;
  p = end;
  return true;
}

// The text of the number at `index` (from 0) of those that stand at p, to name
// one that was read; scanned again only for a message.
std::string numberTextAt(const char* p, int index) {
  double ignored = 0.0;
  for (int skipped = 0; skipped < index; ++skipped) scanNumber(p, ignored);
  while (isScanSpace(*p)) ++p;
  const char* start = p;
  scanNumber(p, ignored);
  return std::string(start, p);
}

// " # %s": optional blanks, "#", optional blanks and a name.
bool scanParameterName(const char*& p, std::string& name) {
  while (isScanSpace(*p)) ++p;
  if (*p != '#') return false;
  ++p;
  return scanWord(p, name);
}

// Data line " %lf %lf %lf": up to three numbers, as many as stand at the front;
// p is left after the last one read.
int scanNumbers(const char*& p, double (&numbers)[3]) {
  int count = 0;
  double value = 0.0;
  while (count < 3 && scanNumber(p, value)) numbers[count++] = value;
  return count;
}

// What may follow a row's numbers without a word of warning: more finite numbers
// (a gate column) and a "#" comment.
bool isQuietTail(const char* p) {
  double number = 0.0;
  while (scanNumber(p, number))
    if (!std::isfinite(number)) return false;
  while (isScanSpace(*p)) ++p;
  return *p == '\0' || *p == '#';
}

// Steps over one line break at position: CR LF is one, as is a lone CR or LF.
bool skipLineBreak(const std::string& text, size_t& position) {
  if (position >= text.size() || !isLineBreak(text[position])) return false;
  const bool pair = text[position] == '\r' && position + 1 < text.size() && text[position + 1] == '\n';
  position += pair ? 2 : 1;
  return true;
}

bool hasAlphanumeric(const std::string& line) {
  return std::any_of(line.begin(), line.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

}  // namespace

bool ShapedPulse::refuseConflictMarkers(const std::string& text, const jcampdx::TextOrigin& origin) {
  const auto marker = jcampdx::findConflictMarker(text);
  if (!marker) return false;
  const long long line_number = origin.line(marker->line);
  QVLOG(WARN, "shape file holds a merge-conflict marker (line ", line_number, ": ",
        bounded_text::ShownName(marker->text), "), parse fail.\n");
  _read_error =
      "Line:" + std::to_string(line_number) + " error: merge-conflict marker " + bounded_text::QuotedName(marker->text);
  return true;
}

bool ShapedPulse::refuseVarian(int line_number, const std::string& reason) {
  QVLOG(WARN, "Varian pulse file refused at line ", line_number, ": ", bounded_text::Capped(reason), "\n");
  _read_error = "Line:" + std::to_string(line_number) + " error: " + reason;
  return false;
}

// A line skipped or read in part goes to the read's warnings; the log has it at INFO2 only,
// as a shape file's odd lines are common and harmless.
void ShapedPulse::noteVarian(int line_number, const std::string& what, const std::string& line) {
  _read_warnings.push_back("Line:" + std::to_string(line_number) + " warn: " + what + ": '" + line + "'");
}

// The name only labels the log: the pulse keeps its full name.
bool ShapedPulse::readStringVarian(const std::string& text,
                                   const std::string& /*name: the pulse keeps its full name*/) {
  _read_error.clear();
  _read_warnings.clear();
  if (refuseConflictMarkers(text)) return false;
  clear();
  size_t position = 0;
  // The program's own messages name the line an editor shows; the log line for a
  // too-long line counts lines as runs of line breaks end them, blank lines not counted.
  int next_editor_line = 1;
  int lines_seen = 0;
  std::vector<std::complex<double>> points;
  std::string line;  // one buffer for every line: most are longer than a short string holds
  auto keepPoints = [this, &points]() {
    _data = Eigen::Map<const Points>(points.data(), static_cast<Eigen::Index>(points.size()));
  };
  do {
    ++lines_seen;
    const int line_number = next_editor_line;
    // Scanned here: find_first_of looks each character up in the set of breaks.
    size_t end = position;
    while (end < text.size() && !isLineBreak(text[end])) ++end;
    line.assign(text, position, end - position);
    position = end;
    while (skipLineBreak(text, position)) ++next_editor_line;

    if (line.size() > kMaxVarianLine) {
      QVLOG(WARN, "Varian pulse file has too long lines (", line.size(), ",", lines_seen, "), parse fail.\n");
      _read_error = "Line:" + std::to_string(line_number) + " error: line longer than " +
                    std::to_string(kMaxVarianLine) + " bytes (" + std::to_string(line.size()) + ")";
      keepPoints();
      return false;
    }
    if (line.empty()) continue;

    // Numeric parameter " # %s %lf", also with the name joined to its number by "=".
    const char* p = line.c_str();
    std::string parameter;
    if (scanParameterName(p, parameter)) {
      const char* number_text = p;
      std::string numeric_name = parameter;
      const size_t equals = parameter.find('=');
      std::string joined;
      if (equals != std::string::npos) {
        numeric_name = parameter.substr(0, equals);
        joined = parameter.substr(equals + 1) + std::string(p);
        number_text = joined.c_str();
      }
      double number = 0.0;
      const char* number_start = number_text;
      if (scanNumber(number_text, number)) {
        const bool width = numeric_name == "EXCITEWIDTH" || numeric_name == "INVERTWIDTH" || numeric_name == "R";
        const bool integral = numeric_name == "INTEGRAL";
        if ((width || integral) && !std::isfinite(number)) {
          keepPoints();
          return refuseVarian(line_number, jcampdx::nonFiniteNumberReason(numberTextAt(number_start, 0)));
        }
        if (width)
          _timebw = number;
        else if (numeric_name == "VERSION")
          set_desc(desc() + line);
        else if (integral)
          _integral = number;
        else
          QVLOG(INFO2, "Ignoring Varian line: ", bounded_text::ShownName(line), "\n");
        continue;
      }
      std::string word;
      if (scanWord(p, word)) {
        if (parameter == "MODULATION")
          _datatype = word;
        else if (parameter == "TYPE")
          _exmode = word;
        else
          QVLOG(INFO2, "Ignoring Varian line: ", bounded_text::ShownName(line), "\n");
        continue;
      }
    }

    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string::npos && line[first] == '#') {
      QVLOG(INFO2, "Unrecognized Varian RF line: ", bounded_text::ShownName(line), "\n");  // a comment of another form
      continue;
    }

    // Data line " %lf %lf %lf": phase, amplitude 0..1023, repeat count; what follows is ignored.
    const char* row = line.c_str();
    double numbers[3] = {0.0, 0.0, 1.0};
    const int read = scanNumbers(row, numbers);
    if (read < 2) {
      // A row of stars or blanks is layout; a line with words or a lone number may be a fault.
      if (hasAlphanumeric(line)) noteVarian(line_number, "not a row of phase, amplitude and count, skipped", line);
      QVLOG(INFO2, "Unrecognized Varian RF line: ", bounded_text::ShownName(line), "\n");
      continue;
    }
    // The numbers the row uses must be finite; a column after them is never read.
    for (int k = 0; k < read; ++k)
      if (!std::isfinite(numbers[k])) {
        keepPoints();
        return refuseVarian(line_number, jcampdx::nonFiniteNumberReason(numberTextAt(line.c_str(), k)));
      }
    // Words or a number that is not finite after the numbers are ignored; the line is
    // kept among the read's warnings.
    if (!isQuietTail(row)) noteVarian(line_number, "text after the numbers ignored", line);
    const double phase = numbers[0];
    const double amplitude = numbers[1];
    const double count = std::trunc(numbers[2]);
    if (!(count >= 1.0)) continue;  // zero, negative or NaN counts add nothing
    if (count > static_cast<double>(kMaxVarianPoints) - static_cast<double>(points.size())) {
      keepPoints();
      return refuseVarian(line_number, "more than " + std::to_string(kMaxVarianPoints) + " points");
    }
    points.insert(points.end(), static_cast<size_t>(count), {amplitude / 1023.0, phase});
  } while (position < text.size());
  keepPoints();
  _format = SHAPE_AMP_PHASE_DEG;
  if (validate()) return true;
  _read_error = "no data points";
  return false;
}
