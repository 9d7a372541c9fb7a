// Source text of an object, a directory owner's file optionally run through cpp.
#include <filesystem>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "library/LibraryFiles.h"
#include "library/ObjectLibrary.h"
#include "library/ProgramPreprocessor.h"

std::string ObjectLibrary::GetObjectText(const std::string& name, bool preprocess) const {
  std::string text;
  std::string objname;
  const std::string owner = SplitOwnerName(name, objname);
  QVLOG(INFO, "GetObjectText: ", bounded_text::ShownName(name), " preprocess=", preprocess ? 1 : 0, "\n");
  switch (ownerKind(owner, owner)) {
    case OWNER_JSON: {
      const json& record = GetObjectJson(name);
      switch (GetObjectType(name)) {
        case ObjectLibraryThing::OBJ_PROJECT:
          text = dump_json(record.at("project"), 2);
          break;
        case ObjectLibraryThing::OBJ_TABLE:
          text = dump_json(record.at("table"), 2);
          break;
        case ObjectLibraryThing::OBJ_PPG:
          text = jsonarray_to_string(record.at("ppg"));
          break;
        case ObjectLibraryThing::OBJ_OPENQASM:
          text = jsonarray_to_string(record.at("openqasm"));
          break;
        case ObjectLibraryThing::OBJ_PULSE:
          text = name;
          break;
        default:
          QVLOG(ERROR, "GetObjectText, no object:", bounded_text::ShownName(name), "\n");
          break;
      }
      return text;
    }
    case OWNER_DIR: {
      const seq_source& source = *findOwner(owner);
      // The file the owner's look-up finds: "pp:zg" lives in a lists subfolder, not beside the others.
      std::string file = source.path + objname;
      if (!GetDirObjPath(name, file))
        throw std::runtime_error("GetObjectText: unable to open " + bounded_text::QuotedName(file));
      file = std::filesystem::path(file).lexically_normal().string();  // the look-up's "//" is not shown
      std::string error;
      if (!library_files::readBoundedFile(file, library_files::kMaxObjectFileBytes, text, error)) {
        QVLOG(WARN, error, "\n");
        throw std::runtime_error("GetObjectText: unable to open " + bounded_text::QuotedName(file));
      }
      if (!preprocess) return text;
      const std::string include_dir = cxx_basename(source.path) == "user" ? cxx_dirname(source.path) : source.path;
      const IncludeFolders folders{cxx_dirname(file), {include_dir}};
      std::string shown;
      for (const std::string& arg : preprocessorCommand(folders, "-")) shown += (shown.empty() ? "" : " ") + arg;
      QVLOG(INFO, "exec: ", bounded_text::Capped(shown), " < ", bounded_text::QuotedName(file), "\n");
      PreprocessedProgram result = preprocessProgram(text, file, folders, library_files::kMaxObjectFileBytes);
      if (!result.ok) {
        QVLOG(ERROR, "Preprocessing ", bounded_text::QuotedName(file), " failed: ", result.failure, "\n");
        throw std::runtime_error("GetObjectText: preprocessing " + bounded_text::QuotedName(file) +
                                 " failed: " + result.failure);
      }
      return std::move(result.text);
    }
    case OWNER_NONE:
      break;
  }
  QVLOG(ERROR, "Unable to find object ", bounded_text::QuotedName(name), "\n");
  return text;
}
