// corpus_report DIR: takes every file below DIR for the kind File > Import takes
// it for, reads it with that kind's reader as the program would, and prints one
// line per file with its kind, its outcome and first error, and what the import
// does with it; then a summary line with the counts, and how many pulse programs
// parse and how many compile. Exits 1 when a failure is unlocated or when a
// shape is read one way by its reader and the other way by the import.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <vector>

#include "ImportOutcome.h"
#include "Outcome.h"
#include "PulseProgramOutcomes.h"
#include "ShapeOutcomes.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"

namespace {

namespace fs = std::filesystem;

struct Reader {
  ImportKind kind;
  corpus::Outcome (*read)(const std::string& path);
};

// One reader per kind of file.
const Reader kReaders[] = {
    {ImportKind::JcampData, corpus::readJcampSpectrum},   {ImportKind::JcampUnknown, corpus::readJcampSpectrum},
    {ImportKind::JcampShape, corpus::readShapeFile},      {ImportKind::VarianRf, corpus::readShapeFile},
    {ImportKind::PulseProgram, corpus::readPulseProgram},
};

bool isShape(ImportKind kind) { return kind == ImportKind::JcampShape || kind == ImportKind::VarianRf; }

constexpr uintmax_t kMaxFileBytes = uintmax_t{16} << 20;

// One line per file: control characters in messages (a line end as the code
// point at fault) are written as escapes.
std::string oneLine(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (static_cast<unsigned char>(c) < 0x20)
      out += '?';
    else
      out += c;
  }
  return out;
}

std::vector<fs::path> filesBelow(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || !fs::is_directory(argv[1])) {
    std::cerr << "usage: corpus_report DIR\n";
    return 2;
  }
  g_debug_level = MSG;  // the readers' own log lines would bury the report
  corpus::prepareImport();
  int disagreements = 0;
  const fs::path root = argv[1];
  std::map<corpus::Status, int> counts;
  int skipped = 0;
  int total = 0;
  int programs = 0;
  int programsParsed = 0;
  int programsCompiled = 0;
  for (const fs::path& path : filesBelow(root)) {
    ++total;
    const std::string name = fs::relative(path, root).generic_string();
    std::string text;
    if (fs::file_size(path) > kMaxFileBytes || !readFileString(path.string(), text)) {
      std::cout << name << "\t-\tskipped\tunreadable or larger than " << kMaxFileBytes << " bytes\n";
      ++skipped;
      continue;
    }
    const corpus::ImportOutcome imported = corpus::importOutcome(path.string(), text);
    const ImportKind kind = imported.kind.kind;
    const std::string import_column =
        imported.offered ? std::string("import: offered") : "import: refused: " + oneLine(imported.refusal);
    const auto reader =
        std::find_if(std::begin(kReaders), std::end(kReaders), [kind](const Reader& r) { return r.kind == kind; });
    if (reader == std::end(kReaders) || (kind == ImportKind::PulseProgram && !corpus::looksLikePulseProgram(text))) {
      std::cout << name << "\t" << corpus::kindName(kind)
                << "\tskipped\tnot a pulse program, JCAMP-DX, shape or RF file\t" << import_column << "\n";
      ++skipped;
      continue;
    }
    const corpus::Outcome outcome = reader->read(path.string());
    ++counts[outcome.status];
    if (kind == ImportKind::PulseProgram) {
      ++programs;
      programsParsed += outcome.parsed ? 1 : 0;
      programsCompiled += outcome.compiled ? 1 : 0;
    }
    const bool disagrees = isShape(kind) && imported.offered != (outcome.status == corpus::Status::Loaded);
    disagreements += disagrees ? 1 : 0;
    std::cout << name << "\t" << corpus::kindName(kind) << "\t" << corpus::statusName(outcome.status) << "\t"
              << oneLine(outcome.status == corpus::Status::Loaded ? outcome.detail : outcome.first_error) << "\t"
              << import_column << (disagrees ? "\tDISAGREES WITH ITS READER" : "") << "\n";
  }
  const int unlocated = counts[corpus::Status::Unlocated];
  std::cout << "files: " << total << "  loaded: " << counts[corpus::Status::Loaded]
            << "  stopped: " << counts[corpus::Status::Stopped] << "  refused: " << counts[corpus::Status::Refused]
            << "  unlocated: " << unlocated << "  skipped: " << skipped << "\n";
  std::cout << "pulse programs: " << programs << "  parse: " << programsParsed << "  compile: " << programsCompiled
            << "\n";
  if (disagreements > 0) std::cout << "shapes read otherwise by the import: " << disagreements << "\n";
  return unlocated == 0 && disagreements == 0 ? 0 : 1;
}
