#include "library/ImportKind.h"

#include <cctype>
#include <charconv>

#include "foundation/BoundedText.h"

namespace {

using std::string_view;

// Calls visit(line, number) for each line (LF, CR LF or a lone CR ends one) until it answers false.
template <class Visit>
void forEachLine(string_view text, Visit&& visit) {
  size_t begin = 0;
  int number = 0;
  while (begin < text.size()) {
    const size_t end = std::min(text.find_first_of("\r\n", begin), text.size());
    if (!visit(text.substr(begin, end - begin), ++number)) return;
    begin = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }

string_view trimmed(string_view line) {
  size_t first = 0;
  while (first < line.size() && isBlank(line[first])) ++first;
  size_t last = line.size();
  while (last > first && isBlank(line[last - 1])) --last;
  return line.substr(first, last - first);
}

// The next blank-separated field, taken off the front of rest.
string_view nextField(string_view& rest) {
  size_t first = 0;
  while (first < rest.size() && isBlank(rest[first])) ++first;
  size_t end = first;
  while (end < rest.size() && !isBlank(rest[end])) ++end;
  const string_view field = rest.substr(first, end - first);
  rest.remove_prefix(end);
  return field;
}

bool isNumber(string_view field) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  return !field.empty() && error == std::errc() && end == field.data() + field.size();
}

// Phase and amplitude at least, as a Varian RF table's rows begin.
bool isRowOfNumbers(string_view line) { return isNumber(nextField(line)) && isNumber(nextField(line)); }

bool isConflictMarker(string_view line) {
  for (const string_view marker : {"<<<<<<<", ">>>>>>>", "=======", "|||||||"})
    if (line.substr(0, 7) == marker) return true;
  return false;
}

// JCAMP-DX labels compare without case, blanks, "-", "_" and "/".
std::string normalisedLabel(string_view label) {
  std::string key;
  for (const char c : label)
    if (!isBlank(c) && c != '-' && c != '_' && c != '/')
      key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// Shape records ("$SHAPE_...") or a shape DATA TYPE make a shape, whatever else
// the DATA TYPE says: shape generators write "Parameter Values" or leave it empty.
// Without either, a DATA TYPE names a spectrum or other data. With no DATA TYPE,
// a Y table under "##XYDATA=" is a spectrum's and an "##XYPOINTS=" table a
// generator's shape; a text without any of these shows no kind.
// The first DATA TYPE is the file's own (blocks below a link have theirs).
ImportClassification classifyJcamp(string_view text) {
  int datatype_line = 0;
  std::string datatype;  // normalised
  std::string shown;     // as written, for messages
  int shape_line = 0;
  int xydata_line = 0;
  int xypoints_line = 0;
  forEachLine(text, [&](string_view line, int number) {
    const string_view content = trimmed(line);
    if (content.substr(0, 2) != "##") return true;
    const size_t equals = content.find('=');
    const std::string label = normalisedLabel(content.substr(2, equals == string_view::npos ? 0 : equals - 2));
    if (label.rfind("$SHAPE", 0) == 0 && shape_line == 0) shape_line = number;
    if (label == "XYDATA" && xydata_line == 0) xydata_line = number;
    if (label == "XYPOINTS" && xypoints_line == 0) xypoints_line = number;
    if (label == "DATATYPE" && datatype_line == 0) {
      datatype_line = number;
      const string_view value = trimmed(content.substr(equals + 1));
      datatype = normalisedLabel(value);
      shown = "DATA TYPE= " + bounded_text::Capped(std::string(value));
    }
    return true;
  });
  if (shape_line > 0) return {ImportKind::JcampShape, "$SHAPE_ records", shape_line};
  if (datatype.find("SHAPE") != std::string::npos) return {ImportKind::JcampShape, shown, datatype_line};
  if (!datatype.empty()) return {ImportKind::JcampData, shown, datatype_line};
  if (xydata_line > 0)
    return {ImportKind::JcampData,
            "an ##XYDATA= table on line " + std::to_string(xydata_line) + ", with no DATA TYPE and no $SHAPE_ records",
            xydata_line};
  if (xypoints_line > 0) return {ImportKind::JcampShape, "an ##XYPOINTS= table with no DATA TYPE", xypoints_line};
  return {ImportKind::JcampUnknown,
          std::string(datatype_line > 0 ? "an empty DATA TYPE" : "no DATA TYPE") + " and no $SHAPE_ records",
          datatype_line};
}

bool isVarianTable(string_view text, ImportClassification& result) {
  int rows = 0;
  int others = 0;
  int first_row = 0;
  forEachLine(text, [&](string_view line, int number) {
    const string_view content = trimmed(line);
    if (content.empty() || content.front() == '#' || isConflictMarker(content)) return true;
    if (isRowOfNumbers(content)) {
      if (++rows == 1) first_row = number;
    } else {
      ++others;
    }
    return true;
  });
  if (rows == 0 || rows <= others) return false;
  result = {ImportKind::VarianRf,
            std::to_string(rows) + " of its " + std::to_string(rows + others) +
                " lines that are no \"#\" comment are rows of numbers",
            first_row};
  return true;
}

bool isDigits(string_view word) { return !word.empty() && word.find_first_not_of("0123456789") == string_view::npos; }

// A word that only the pulse-program language uses at the start of a statement.
bool isStatementWord(string_view word, string_view after) {
  for (const string_view keyword : {"ze", "zd", "go", "gonp", "gosc", "goscnp", "rcyc", "rcycnp", "lo", "exit", "mc",
                                    "define", "subroutine", "subr", "prosol", "baseopt_echo", "aqseq"})
    if (word == keyword) return true;
  // "ph1=0 2 2 0" phase programs, "d1" delays and "p1 ph1" pulses.
  for (const string_view prefix : {"ph", "d", "p"})
    if (word.size() > prefix.size() && word.substr(0, prefix.size()) == prefix && isDigits(word.substr(prefix.size())))
      return prefix != "ph" || trimmed(after).substr(0, 1) == "=";
  return false;
}

bool isDirective(string_view content) {
  if (content.substr(0, 1) != "#") return false;
  string_view rest = trimmed(content.substr(1));
  for (const string_view directive : {"include", "define", "ifdef", "ifndef", "if", "else", "endif", "undef"})
    if (rest.substr(0, directive.size()) == directive &&
        (rest.size() == directive.size() || !std::isalnum(static_cast<unsigned char>(rest[directive.size()]))))
      return true;
  return false;
}

bool isStatementLine(string_view line) {
  string_view content = trimmed(line);
  // A numeric label ("2 30m") or a named one ("loop, d1") goes first.
  string_view rest = content;
  const string_view first = nextField(rest);
  if (isDigits(first) || (first.size() > 1 && first.back() == ',')) content = trimmed(rest);
  size_t end = 0;
  while (end < content.size() && (std::isalnum(static_cast<unsigned char>(content[end])) || content[end] == '_')) ++end;
  return isStatementWord(content.substr(0, end), content.substr(end));
}

}  // namespace

ProgramLines findProgramLines(string_view text) {
  ProgramLines lines;
  forEachLine(text, [&](string_view line, int number) {
    if (lines.directive == 0 && isDirective(trimmed(line)))
      lines.directive = number;
    else if (lines.statement == 0 && isStatementLine(line))
      lines.statement = number;
    return lines.statement == 0;
  });
  return lines;
}

ImportClassification classifyImportText(string_view text) {
  if (text.find('\0') != string_view::npos) return {ImportKind::Binary, "", 0};
  string_view body = text;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  const size_t first = body.find_first_not_of(" \t\r\n\f\v");
  if (first == string_view::npos) return {ImportKind::Empty, "", 0};
  if (body[first] == '{' || body[first] == '[') return {ImportKind::Record, "", 0};
  if (body.substr(first, 2) == "##") return classifyJcamp(body);
  ImportClassification result;
  if (isVarianTable(body, result)) return result;
  return {ImportKind::PulseProgram, "", 0};
}

std::string importKindName(const ImportClassification& classification) {
  switch (classification.kind) {
    case ImportKind::Empty:
      return "an empty file";
    case ImportKind::Binary:
      return "a binary file";
    case ImportKind::Record:
      return "a library record";
    case ImportKind::JcampShape:
      return "a JCAMP-DX pulse shape";
    case ImportKind::JcampData: {
      const std::string type = normalisedLabel(classification.evidence);
      if (type == "DATATYPE=LINK") return "a JCAMP-DX compound file";
      if (type.find("FID") != std::string::npos) return "a JCAMP-DX FID";
      // A table with no DATA TYPE is a spectrum's; "Simulation" or "Waveform" is none.
      if (type.rfind("DATATYPE=", 0) != 0 || type.find("SPECTRUM") != std::string::npos ||
          type.find("SPECTRA") != std::string::npos)
        return "a JCAMP-DX spectrum";
      return "a JCAMP-DX data set";
    }
    case ImportKind::JcampUnknown:
      return "a JCAMP-DX text of no known kind";
    case ImportKind::VarianRf:
      return "a Varian RF shape";
    case ImportKind::PulseProgram:
      return "a pulse program";
  }
  return "an unknown kind of file";
}
