#include "library/ImportOffer.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "library/LibraryFiles.h"
#include "library/ObjectLibrary.h"
#include "library/ProgramPreprocessor.h"
#include "library/Sequence.h"

namespace {

using std::string_view;

constexpr size_t kMaxImportBytes = library_files::kMaxObjectFileBytes;
constexpr char kUnrecognised[] = "it is not a workspace, sequence, pulse program or pulse shape file";

[[noreturn]] void refuse(const std::string& why) { throw ImportRefused(why); }

std::string megabytes(unsigned long long bytes) { return fmt("%.1f MB", static_cast<double>(bytes) / (1 << 20)); }

void refuseOversized(unsigned long long bytes) {
  if (bytes > kMaxImportBytes)
    refuse("the file is " + megabytes(bytes) + ", more than the " + std::to_string(kMaxImportBytes >> 20) +
           " MB an imported file may hold");
}

string_view trimmed(string_view line) {
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// Calls visit(line) for each line until it answers false.
template <class Visit>
void forEachLine(string_view text, Visit&& visit) {
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    if (!visit(text.substr(begin, end - begin))) return;
    begin = end + 1;
  }
}

// A line of two or more blank-separated numbers: a row of a Varian RF table.
bool isNumericRow(string_view line) {
  const std::string row(line);
  const char* pos = row.c_str();
  int numbers = 0;
  for (;;) {
    while (*pos == ' ' || *pos == '\t' || *pos == '\r') ++pos;
    if (!*pos) return numbers >= 2;
    char* end = nullptr;
    std::strtod(pos, &end);
    if (end == pos || (*end && *end != ' ' && *end != '\t' && *end != '\r')) return false;
    ++numbers;
    pos = end;
  }
}

// Varian RF tables are "#" comments and numeric rows; the first other line decides.
bool looksLikeVarianTable(string_view text) {
  bool numeric = false;
  forEachLine(text, [&](string_view line) {
    const string_view content = trimmed(line);
    if (content.empty() || content.front() == '#') return true;
    numeric = isNumericRow(content);
    return false;
  });
  return numeric;
}

// Lines other than blanks, ";" comments and "#" lines: a pulse program needs one.
bool hasStatements(string_view text) {
  bool found = false;
  forEachLine(text, [&](string_view line) {
    const string_view content = trimmed(line);
    found = !content.empty() && content.front() != ';' && content.front() != '#';
    return !found;
  });
  return found;
}

// "[json.exception.parse_error.101] parse error at line 3, column 5: ..." as "line 3, column 5: ...".
std::string jsonFailure(const std::string& what) {
  constexpr string_view kAt = "parse error at ";
  const size_t at = what.find(kAt);
  return at == std::string::npos ? what : what.substr(at + kAt.size());
}

std::string recordName(const json& record, const std::string& fallback) {
  const auto name = record.find("name");
  if (name != record.end() && name->is_string() && !name->get_ref<const std::string&>().empty())
    return name->get<std::string>();
  return fallback;
}

ImportOffer offerRecord(const ObjectLibrary& library, const std::string& text, const std::string& file_name) {
  ImportOffer offer;
  try {
    offer.record = library_files::parseJson(text);
  } catch (const library_files::JsonTooDeep& e) {
    refuse(std::string("it is JSON ") + e.what());
  } catch (const std::exception& e) {
    refuse("it is not valid JSON: " + jsonFailure(e.what()));
  }
  offer.kind = offer.record.is_object() ? library.GetObjectType(offer.record) : ObjectLibraryThing::OBJ_NONE;
  switch (offer.kind) {
    case ObjectLibraryThing::OBJ_PROJECT:
      break;
    case ObjectLibraryThing::OBJ_TABLE:
    case ObjectLibraryThing::OBJ_PPG:
      try {
        // Read as the import will store it: under a name, whether or not the file gave one.
        json named = offer.record;
        named["name"] = recordName(offer.record, file_name);
        // The program is checked on its own, which keeps no more of it than its
        // outline; the record is read without it.
        std::string program;
        const bool has_program = offer.kind == ObjectLibraryThing::OBJ_PPG && named.contains("ppg");
        if (has_program) {
          program = jsonarray_to_string(named["ppg"]);
          named["ppg"] = json::array();
        }
        const std::unique_ptr<Sequence> sequence = Sequence::factory(named);
        if (!sequence) refuse("its sequence is of a kind this program does not know");
        std::string why = sequence->parse_failure();
        if (why.empty() && has_program)
          why = Sequence::checkProgramText(program, named["name"].get<std::string>()).value_or(std::string());
        if (!why.empty()) refuse("its pulse program does not parse: " + why);
      } catch (const ImportRefused&) {
        throw;
      } catch (const std::exception& e) {
        refuse(std::string("its sequence is not valid: ") + e.what());
      }
      break;
    case ObjectLibraryThing::OBJ_PULSE:
      try {
        json named = offer.record;
        named["name"] = recordName(offer.record, file_name);
        library.CheckPulseRecord(named);
      } catch (const std::exception& e) {
        refuse(std::string("its pulse is not valid: ") + e.what());
      }
      break;
    default:
      refuse("it is JSON, but not a workspace, sequence or pulse record");
  }
  offer.proposed_name = recordName(offer.record, file_name);
  return offer;
}

// JCAMP-DX labels compare without case, blanks, "-", "_" and "/".
std::string normalisedLabel(string_view label) {
  std::string key;
  for (const char c : label)
    if (c != ' ' && c != '\t' && c != '-' && c != '_' && c != '/')
      key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// A shape says so by its DATA TYPE or by its $SHAPE_ parameters; a spectrum's
// table would otherwise be read as amplitudes.
void refuseJcampSpectrum(string_view text) {
  std::string data_type;
  bool shape_parameters = false;
  bool xy_points = false;
  forEachLine(text, [&](string_view line) {
    const string_view content = trimmed(line);
    if (content.substr(0, 2) != "##") return true;
    const size_t equals = content.find('=');
    const std::string label = normalisedLabel(content.substr(2, equals == string_view::npos ? 0 : equals - 2));
    const string_view value = equals == string_view::npos ? string_view() : trimmed(content.substr(equals + 1));
    if (label == "DATATYPE" && data_type.empty()) data_type = std::string(value);
    if (label.rfind("$SHAPE", 0) == 0) shape_parameters = true;
    if (label == "XYPOINTS") xy_points = true;
    return true;
  });
  if (normalisedLabel(data_type) == "SHAPEDATA") return;
  if (data_type.empty() && (shape_parameters || xy_points)) return;
  if (!data_type.empty())
    refuse("it is a JCAMP-DX " + (normalisedLabel(data_type) == "LINK" ? std::string("compound file") : "spectrum") +
           " (DATA TYPE= " + bounded_text::Capped(data_type) + "), not a pulse shape");
  refuse("it is a JCAMP-DX spectrum, not a pulse shape (it has no DATA TYPE= Shape Data and no shape parameters)");
}

ImportOffer offerShape(const ObjectLibrary& library, const std::string& text, const std::string& file_name,
                       const char* format) {
  ImportOffer offer;
  std::string why;
  if (!library.PulseRecordFromText(text, file_name, offer.record, why))
    refuse(std::string("it does not read as a ") + format + (why.empty() ? std::string() : ": " + why));
  offer.kind = ObjectLibraryThing::OBJ_PULSE;
  offer.proposed_name = file_name;
  return offer;
}

ImportOffer offerProgram(const std::string& text, const std::string& file_name, const std::string& include_dir) {
  if (!hasStatements(text)) refuse(kUnrecognised);
  std::string preprocessed;
  const bool preprocess = needsPreprocessing(text);
  if (preprocess) {
    PreprocessedProgram result = preprocessProgram(text, file_name, include_dir, kMaxImportBytes);
    if (!result.ok) refuse("it is a pulse program that could not be preprocessed: " + result.failure);
    preprocessed = std::move(result.text);
  }
  const std::string& program = preprocess ? preprocessed : text;
  const std::optional<std::string> why = Sequence::checkProgramText(program, file_name);
  if (!why) refuse(kUnrecognised);
  if (!why->empty()) refuse("it does not parse as a pulse program: " + *why);
  ImportOffer offer;
  offer.kind = ObjectLibraryThing::OBJ_PPG;
  offer.proposed_name = file_name;
  // In the group "User", so that the Pulse Sequence menu lists it beside the user's own.
  offer.record = json{{"name", file_name},
                      {"type", static_cast<int>(ObjectLibraryThing::OBJ_PPG)},
                      {"groups", json::array({"User"})},
                      {"ppg", string_to_jsonarray(program)}};
  return offer;
}

}  // namespace

ImportOffer offerImportFile(const ObjectLibrary& library, const std::string& path) {
  struct stat st {};
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &st) != 0)
    refuse("it cannot be read (" + std::string(std::strerror(errno)) + ")");
  if (!S_ISREG(st.st_mode)) refuse("it is not a regular file");
  refuseOversized(static_cast<unsigned long long>(st.st_size));
  std::string text;
  std::string error;
  if (!library_files::readBoundedFile(path, kMaxImportBytes, text, error)) refuse(error);
  // Its includes are looked up beside it: a relative name has a folder too.
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(path, ec).string();
  return offerImportText(library, text, cxx_basename(path), cxx_dirname(ec ? path : absolute));
}

ImportOffer offerImportText(const ObjectLibrary& library, const std::string& text, const std::string& file_name,
                            const std::string& include_dir) {
  refuseOversized(text.size());
  if (text.find('\0') != std::string::npos) refuse("it is not a text file");
  string_view body(text);
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  const size_t first = body.find_first_not_of(" \t\r\n");
  if (first == string_view::npos) refuse("it is empty");
  if (body[first] == '{' || body[first] == '[') return offerRecord(library, text, file_name);
  if (body.substr(first, 2) == "##") {
    refuseJcampSpectrum(body);
    if (body.substr(first, 7) != "##TITLE") refuse("it is JCAMP-DX text, but a pulse shape must begin with ##TITLE=");
    // The reader recognises JCAMP-DX by "##TITLE" at the very start.
    return offerShape(library, std::string(body.substr(first)), file_name, "JCAMP-DX pulse shape");
  }
  if (looksLikeVarianTable(body)) return offerShape(library, text, file_name, "Varian RF shape");
  return offerProgram(text, file_name, include_dir);
}
