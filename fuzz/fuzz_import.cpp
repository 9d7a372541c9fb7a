// File > Import on any file, as the main window does it: the offer (size, kind and
// the reader of that kind), the record it carries through the name prompt as text,
// the record stored under the name; then that record read back as the object it
// is, and the library saved and opened again. A file the import offers must come
// through every step; a refusal is an outcome, anything else a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/debugx.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ImportOffer.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"

namespace {

namespace fs = std::filesystem;

constexpr char kOwner[] = "User";
constexpr char kFileName[] = "offered";
// What the name prompt refuses in a typed name.
constexpr char kPromptForbidden[] = "/\\|;:\"'*?<>";

[[noreturn]] void fault(const std::string& what, const std::string& name) {
  std::fprintf(stderr, "import fault: %s ('%s')\n", what.c_str(), name.c_str());
  std::abort();
}

// A folder of its own for the offered file and another for the library file, so that
// a program's includes see only the file itself; removed when the run ends.
class ImportFolders {
 public:
  ImportFolders() {
    std::string pattern = (fs::temp_directory_path() / "qv_fuzz_import-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) fault("no temporary folder", pattern);
    root_ = pattern;
    fs::create_directories(root_ / "offered");
    fs::create_directories(root_ / "library");
    SequenceTable::registerKind();
    ppg::registerSequenceKind();
    g_library.RegisterPulseClass<ShapedPulse>();
    empty_ = g_library.TakeContents();
  }
  ~ImportFolders() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  ImportFolders(const ImportFolders&) = delete;
  ImportFolders& operator=(const ImportFolders&) = delete;

  std::string offered() const { return (root_ / "offered" / kFileName).string(); }
  std::string library() const { return (root_ / "library" / "User.json").string(); }
  // The user's library as a first start leaves it: empty, in its own file.
  void startLibrary() const {
    g_library.RestoreContents(empty_);
    std::ofstream(library(), std::ios::binary | std::ios::trunc) << "[]";
    if (!g_library.AddLibraryFile(library(), kOwner, true)) fault("the empty library does not open", library());
  }

 private:
  fs::path root_;
  ObjectLibrary::Contents empty_;
};

// The name the user keeps: the proposed one, unless the prompt would refuse it.
std::string typedName(const std::string& proposed) {
  const bool usable = proposed.find_first_of(kPromptForbidden) == std::string::npos && validate_name(proposed);
  return std::string(kOwner) + "/" + (usable ? proposed : std::string(kFileName));
}

// The stored record read as the object of its kind.
void readBack(const ObjectLibrary& library, const std::string& name, ObjectLibraryThing::ObjectType kind) {
  switch (kind) {
    case ObjectLibraryThing::OBJ_PULSE:
      if (!library.GetPulse(name)) fault("the stored pulse does not read back", name);
      break;
    case ObjectLibraryThing::OBJ_TABLE:
    case ObjectLibraryThing::OBJ_PPG: {
      const auto sequence = library.GetSequence(name);
      if (!sequence) fault("the stored sequence does not read back", name);
      if (!sequence->parse_failure().empty())
        fault("the stored sequence does not parse: " + sequence->parse_failure(), name);
      break;
    }
    default:
      if (!library.GetObjectJson(name).is_object()) fault("the stored record is no object", name);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ImportFolders folders;
  g_debug_level = MSG;  // the log stays quiet; the code paths are the same
  std::ofstream(folders.offered(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  folders.startLibrary();

  ImportOffer offer;
  try {
    offer = offerImportFile(g_library, folders.offered());
  } catch (const ImportRefused&) {
    return 0;
  }
  // The prompt holds the record as text until the name is answered.
  const json record = json::parse(dump_json(offer.record));
  std::string name = typedName(offer.proposed_name);
  if (g_library.ImportObject(record, name) != 0) fault("an offered record is not stored", name);
  const ObjectLibraryThing::ObjectType kind = g_library.GetObjectType(name);
  if (kind != offer.kind) fault("the record is stored as another kind than offered", name);
  readBack(g_library, name, kind);

  if (!g_library.WriteWriteableOwners()) fault("the library with the record is not saved", name);
  ObjectLibrary reopened;
  reopened.RegisterPulseClass<ShapedPulse>();
  if (!reopened.AddLibraryFile(folders.library(), kOwner, true)) fault("the saved library does not open", name);
  if (reopened.GetObjectType(name) != kind) fault("the saved record is not found again", name);
  if (reopened.GetObjectJson(name) != g_library.GetObjectJson(name)) fault("the saved record reads otherwise", name);
  readBack(reopened, name, kind);
  return 0;
}
