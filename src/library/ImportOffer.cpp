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
#include "library/ImportKind.h"
#include "library/LibraryFiles.h"
#include "library/ObjectLibrary.h"
#include "library/ProgramPreprocessor.h"
#include "library/Sequence.h"

namespace {

using std::string_view;

constexpr size_t kMaxImportBytes = library_files::kMaxObjectFileBytes;
// Imported objects are the user's own.
constexpr char kImportOwner[] = "User";
constexpr char kUnrecognised[] = "it is not a workspace, sequence, pulse program or pulse shape file";

[[noreturn]] void refuse(const std::string& why) { throw ImportRefused(why); }

std::string megabytes(unsigned long long bytes) { return fmt("%.1f MB", static_cast<double>(bytes) / (1 << 20)); }

void refuseOversized(unsigned long long bytes) {
  if (bytes > kMaxImportBytes)
    refuse("the file is " + megabytes(bytes) + ", more than the " + std::to_string(kMaxImportBytes >> 20) +
           " MB an imported file may hold");
}

// Lines other than blanks, ";" comments and "#" lines: a pulse program needs one.
bool hasStatements(string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    const string_view line = text.substr(begin, end - begin);
    const size_t first = line.find_first_not_of(" \t\r");
    if (first != string_view::npos && line[first] != ';' && line[first] != '#') return true;
    begin = end + 1;
  }
  return false;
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
    offer.record = library_files::parseJson(text, json_depth::kMaxValueDepth);
  } catch (const library_files::JsonTooDeep& e) {
    refuse(std::string("it is ") + e.what());
  } catch (const std::exception& e) {
    refuse("it is not valid JSON: " + jsonFailure(e.what()));
  }
  if (offer.record.is_object()) {
    // What the next start would drop, or a workspace that could not be opened.
    const std::string refusal = library.ImportRecordRefusal(
        std::string(kImportOwner) + "/" + recordName(offer.record, file_name), offer.record);
    if (!refusal.empty()) refuse(refusal);
    offer.kind = library.GetObjectType(offer.record);
  }
  if (offer.kind != ObjectLibraryThing::OBJ_PROJECT && offer.kind != ObjectLibraryThing::OBJ_TABLE &&
      offer.kind != ObjectLibraryThing::OBJ_PPG && offer.kind != ObjectLibraryThing::OBJ_PULSE)
    refuse("it is JSON, but not a workspace, sequence or pulse record");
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
      break;
  }
  offer.proposed_name = recordName(offer.record, file_name);
  return offer;
}

// "it was taken for a Varian RF shape (12 of its 13 lines ... on line 2), but "
std::string takenFor(const ImportClassification& kind) {
  std::string why = "it was taken for " + importKindName(kind);
  if (!kind.evidence.empty()) {
    why += " (" + kind.evidence;
    if (kind.line > 0)
      why += (kind.kind == ImportKind::VarianRf ? ", the first on line " : " on line ") + std::to_string(kind.line);
    why += ")";
  }
  return why + ", but ";
}

// A JCAMP-DX shape is read from its "##TITLE=" on; the reader is told what stands
// before it, as the user's editor counts those lines.
ImportOffer offerShape(const ObjectLibrary& library, const std::string& text, const std::string& file_name,
                       const ImportClassification& kind, string_view before = {}) {
  ImportOffer offer;
  std::string why;
  if (!library.PulseRecordFromText(text, file_name, offer.record, why, before))
    refuse(takenFor(kind) + "it does not read as one" + (why.empty() ? std::string() : ": " + why));
  offer.kind = ObjectLibraryThing::OBJ_PULSE;
  offer.proposed_name = file_name;
  return offer;
}

// Of no kind the import knows. The shape reader, which takes any text that is
// neither JSON nor a program, may say on which line it fails (a merge-conflict
// marker on line 1...): that tells the user where to look. A reason that names
// no line only repeats that the text is no shape.
[[noreturn]] void refuseUnrecognised(const ObjectLibrary& library, const std::string& text,
                                     const std::string& file_name) {
  json ignored;
  std::string why;
  if (library.PulseRecordFromText(text, file_name, ignored, why) || why.rfind("Line:", 0) != 0) refuse(kUnrecognised);
  refuse(std::string(kUnrecognised) + " (as a pulse shape, " + bounded_text::Capped(why) + ")");
}

// A text that fails as a program is refused as one only when a line of it reads
// as a statement; any other text is of no kind the import knows.
[[noreturn]] void refuseProgram(const ObjectLibrary& library, const std::string& text, const std::string& file_name,
                                const std::string& failure) {
  const ProgramLines lines = findProgramLines(text);
  if (!lines.any()) refuseUnrecognised(library, text, file_name);
  const std::string evidence = lines.statement != 0
                                   ? "line " + std::to_string(lines.statement) + " reads as a statement"
                                   : "it has preprocessor lines, the first on line " + std::to_string(lines.directive);
  refuse("it was taken for a pulse program (" + evidence + "), but " + failure);
}

ImportOffer offerProgram(const ObjectLibrary& library, const std::string& text, const std::string& file_name,
                         const std::string& include_dir) {
  if (!hasStatements(text)) refuseUnrecognised(library, text, file_name);
  std::string preprocessed;
  const bool preprocess = needsPreprocessing(text);
  if (preprocess) {
    PreprocessedProgram result = preprocessProgram(text, file_name, include_dir, kMaxImportBytes);
    if (!result.ok) refuseProgram(library, text, file_name, "it could not be preprocessed: " + result.failure);
    preprocessed = std::move(result.text);
  }
  const std::string& program = preprocess ? preprocessed : text;
  // An include file of macros leaves no statement once preprocessed.
  if (preprocess && !hasStatements(program)) refuseUnrecognised(library, text, file_name);
  const std::optional<std::string> why = Sequence::checkProgramText(program, file_name);
  if (!why) refuseUnrecognised(library, text, file_name);
  if (!why->empty()) refuseProgram(library, text, file_name, "it does not parse: " + *why);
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

ImportOffer offerByKind(const ObjectLibrary& library, const std::string& text, const std::string& file_name,
                        const std::string& include_dir) {
  const ImportClassification kind = classifyImportText(text);
  switch (kind.kind) {
    case ImportKind::Binary:
      refuse("it is not a text file");
    case ImportKind::Empty:
      refuse("it is empty");
    case ImportKind::Record:
      return offerRecord(library, text, file_name);
    case ImportKind::JcampData:
      refuse("it is " + importKindName(kind) + " (" + kind.evidence + "), not a pulse shape");
    case ImportKind::JcampUnknown:
      refuse("it is JCAMP-DX, but neither a pulse shape nor a spectrum by what it holds: it has " + kind.evidence);
    case ImportKind::JcampShape: {
      const size_t start = text.find("##");
      const string_view body = string_view(text).substr(start);
      // The reader knows JCAMP-DX by "##TITLE" at the very start.
      if (body.substr(0, 7) != "##TITLE") refuse(takenFor(kind) + "a pulse shape must begin with ##TITLE=");
      return offerShape(library, std::string(body), file_name, kind, string_view(text).substr(0, start));
    }
    case ImportKind::VarianRf:
      return offerShape(library, text, file_name, kind);
    case ImportKind::PulseProgram:
      break;
  }
  return offerProgram(library, text, file_name, include_dir);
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
  ImportOffer offer = offerByKind(library, text, file_name, include_dir);
  // Refused now, before the name is asked for, rather than at a save that cannot write it.
  const std::string too_big =
      library.ImportSizeRefusal(std::string(kImportOwner) + "/" + offer.proposed_name, offer.record, &offer.measured);
  if (!too_big.empty()) refuse(too_big);
  const std::string too_many = ObjectLibrary::ImportPrefsRefusal(offer.record);
  if (!too_many.empty()) refuse(too_many);
  return offer;
}
