#pragma once
// A file offered for import (File > Import, or dropped on the window), read once
// and recognised by its content before anything is stored: a library record
// (workspace, sequence, pulse), a pulse program, a JCAMP-DX shape or a Varian RF
// table. Whatever is refused says why, located where the reader knows the place.
#include <stdexcept>
#include <string>

#include "library/ObjectLibrary.h"
#include "library/ObjectLibraryThing.h"

struct ImportOffer {
  ObjectLibraryThing::ObjectType kind = ObjectLibraryThing::OBJ_NONE;
  json record;                // the library record the import stores
  std::string proposed_name;  // what the name prompt proposes
  // The library measured with the record, for the import to take over.
  ObjectLibrary::ImportMeasure measured;
};

// Why a file cannot be imported, in words for the user.
class ImportRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks the file's size before reading it, reads it once and recognises it;
// a pulse program's includes are looked for in the file's own folder.
ImportOffer offerImportFile(const ObjectLibrary& library, const std::string& path);

// Recognises text read from the file file_name of the folder include_dir.
ImportOffer offerImportText(const ObjectLibrary& library, const std::string& text, const std::string& file_name,
                            const std::string& include_dir);
