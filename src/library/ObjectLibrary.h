#pragma once
// The object library: named owners (JSON library files and scanned directories)
// holding library records, with lookup, listings, create/clone/delete, saving,
// import and object text. One global instance, g_library.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <tsl/ordered_map.h>

#include "foundation/AtomicFile.h"
#include "library/LibraryFiles.h"
#include "library/ObjectLibraryThing.h"

class Sequence;
class ShapedPulse;

// An object name may not be empty nor hold any of | : ; \ * ' ? < >
bool validate_name(const std::string& name);

// The lists (menus, explorers) leave out names ending in "~", which are kept for
// the library's backups: an import, or a name the user types, never makes one.
bool is_unlisted_name(const std::string& fullname);
inline constexpr char kUnlistedNameReason[] = "names ending in '~' are kept for backups and are not listed";

class ObjectLibrary {
 public:
  enum OwnerType { OWNER_NONE = 0, OWNER_JSON = 1, OWNER_DIR = 2 };

  struct seq_source {
    std::string type;  // "json" or "dir"
    std::string path;  // library file, or directory ending in "/"
    bool writeable = false;
    json objects;  // the owner's library records
    // Records of the file that failed validation: never served, but written back
    // unchanged so a save cannot lose them.
    json rejected = json::array();
    // Why the owner's file is never written (it could not be read and stays as it
    // is, or there is no folder to keep it in); empty when it is written back.
    std::string save_blocked;
  };

  // How shaped pulses are made; the pulse class lives in a higher layer, which
  // registers it with RegisterPulseClass<ShapedPulse>().
  struct PulseHooks {
    // A pulse read from a library record; throws when the record is not a pulse.
    std::function<std::shared_ptr<ShapedPulse>(const json& record)> from_record;
    // A pulse read from a shape file; empty when the file does not read as one.
    std::function<std::shared_ptr<ShapedPulse>(const std::string& path)> from_file;
    // Shape-file text into a pulse record; false, with the reader's reason in
    // why, when it is not a pulse. `before` stands in front of the text in its
    // file, and the places the reader names count its lines.
    std::function<bool(const std::string& text, std::string_view before, const std::string& source, json& record,
                       std::string& why)>
        record_from_text;
    std::function<ObjectLibraryThing&(ShapedPulse&)> as_thing;
  };
  void SetPulseHooks(PulseHooks hooks) { _pulse_hooks = std::move(hooks); }
  // Why a workspace's "project" member could not be opened, or saved once open, in
  // words naming the member; empty when it can. The simulation, a higher layer,
  // registers its own loader's check, so that the library takes no workspace that
  // the loader refuses.
  using WorkspaceCheck = std::function<std::string(const json& project)>;
  void SetWorkspaceCheck(WorkspaceCheck check) { _workspace_check = std::move(check); }
  // Why a sequence record's own "Spin System" could not be applied when the
  // sequence is attached; empty when it can, or when the record holds none.
  // Registered by the simulation as the workspace check is.
  using SequenceCheck = std::function<std::string(const json& record)>;
  void SetSequenceCheck(SequenceCheck check) { _sequence_check = std::move(check); }
  template <class Pulse>
  void RegisterPulseClass();

  ObjectLibrary() = default;
  ObjectLibrary(const ObjectLibrary&) = delete;
  ObjectLibrary& operator=(const ObjectLibrary&) = delete;

  // Every owner with its records, taken and later put back whole, so that tests
  // sharing one process each start from the same library.
  class Contents;
  Contents TakeContents() const;
  void RestoreContents(const Contents& contents);

  // Owners and library files.
  // A writeable file that cannot be read is moved aside, or left as it is (and
  // never written over) when so asked.
  bool AddLibraryFile(const std::string& path, const std::string& owner, bool writeable,
                      atomic_file::Unreadable unreadable = atomic_file::Unreadable::SetAside);
  // A writeable owner that starts empty and has no file: its records live while
  // the program runs, and each write of them fails saying `why`.
  bool AddLibraryWithoutFile(const std::string& owner, const std::string& why);
  // Writes back every writeable library file unless per-user storage is off
  // (nosave); false when any file could not be written (also when the per-user
  // folder could not be had), with why in `why` when given.
  bool SaveUserObjs(std::string* why = nullptr) const;
  // The same for a write nobody asked for (a window going away): an owner whose
  // file is never written, which the start told the user, is passed over quietly.
  bool SaveUserObjsUnasked() const;
  // The same without the storage test: every writeable library file is replaced
  // atomically; failures are logged at ERROR and answered with false.
  bool WriteWriteableOwners(std::string* why = nullptr) const;
  std::vector<std::string> GetOwners() const;
  // Grows with every writable access to an owner: a library whose count has not
  // moved holds what it held then.
  uint64_t Edits() const { return _edits; }
  // The largest library file that is read and written (tests use small ones).
  void SetMaxLibraryFileBytes(size_t bytes) {
    _max_file_bytes = bytes;
    ++_edits;
  }
  size_t MaxLibraryFileBytes() const { return _max_file_bytes; }
  OwnerType GetOwnerType(const std::string& name) const;
  bool IsOwnerWriteable(const std::string& name) const;

  // Directory owners.
  bool AddSequenceDir(const std::string& path, const std::string& owner, bool writeable);
  bool GetOwnerPath(const std::string& name, std::string& path) const;
  bool GetDirObjPath(const std::string& name, std::string& path) const;

  // Names and lookup.
  static std::string SplitOwnerName(const std::string& fullname, std::string& name);
  ObjectLibraryThing::ObjectType GetObjectType(const json& record) const;
  ObjectLibraryThing::ObjectType GetObjectType(const std::string& fullname) const;
  ObjectLibraryThing::ObjectType GetObjectType(const char* fullname) const;
  // Writable lookup: throws for a missing or read-only owner, and for a missing
  // object unless create is set (or a file of a directory owner backs it).
  json& GetObjectJson(const std::string& fullname, bool create);
  // Read lookup: may append a stub record for a file of a directory owner.
  const json& GetObjectJson(const std::string& fullname) const;
  bool GetObjectDescription(const std::string& fullname, std::string& desc) const;
  bool IsObjectWriteable(const std::string& fullname) const;

  // New working objects, never cached.
  std::shared_ptr<Sequence> GetSequence(const std::string& fullname) const;
  std::shared_ptr<ShapedPulse> GetPulse(const std::string& fullname) const;

  // Listings.
  std::vector<std::string> GetOwnerSequences(const std::string& owner) const;
  std::vector<std::string> GetOwnerPulses(const std::string& owner) const;
  std::vector<std::string> GetOwnerProjects(const std::string& owner) const;
  std::vector<std::string> GetGroupSequences(const std::string& group) const;
  std::vector<std::string> GetGroups() const;

  // Creating, cloning, deleting.
  bool CreateObject(const std::string& fullname, ObjectLibraryThing::ObjectType type);
  bool CloneObject(const std::string& source, std::string& target);
  bool DeleteObject(const std::string& fullname);

  // Saving objects and their attributes (in memory; files change on SaveUserObjs).
  bool SaveSequence(const std::string& name, const std::shared_ptr<Sequence>& sequence, bool overwrite);
  bool SavePulse(const std::string& name, std::shared_ptr<ShapedPulse> pulse, bool overwrite);
  bool SetObjectGroups(const std::string& name, const std::vector<std::string>& groups);
  bool SetObjectMenuPath(const std::string& name, const std::vector<std::string>& menuPath);
  std::vector<std::string> GetObjectGroups(const std::string& name) const;
  std::vector<std::string> GetObjectMenuPath(const std::string& name) const;
  bool ProjectHasSimulation(const std::string& name) const;
  bool GetSequenceSpinSystem(const std::string& name, json& spinSystem) const;
  bool SetSequenceSpinSystem(const std::string& name, const json& spinSystem);

  // What a size check of an import found to fit: the owner, the longest name it
  // allowed for, and the library's edit count then. Measuring a library takes as
  // long as writing it, so an import the offer measured is not measured again.
  struct ImportMeasure {
    std::string owner;
    size_t name_length = 0;
    uint64_t edits = 0;
  };

  // Importing files opened or dropped by the user: 0 done, -1 no name,
  // -2 invalid or existing name, -3 anything else. A record measured (by
  // ImportSizeRefusal) into the library as it still is skips its size check.
  int ImportObject(const std::string& text, std::string& name);
  int ImportObject(const json& record, std::string& name, const ImportMeasure* measured = nullptr);
  // Why importing record under fullname would make its owner's library file
  // larger than a save writes, in words for the user; empty when it fits, and
  // then what was measured goes to measured when given.
  std::string ImportSizeRefusal(const std::string& fullname, const json& record,
                                ImportMeasure* measured = nullptr) const;
  // Why the workspace record (or one it embeds) would set more preferences, or
  // larger ones, than a workspace may, in words for the user; empty when it may.
  static std::string ImportPrefsRefusal(const json& record);

  // Why the record that importing record under fullname would store is refused:
  // the next start would drop it, or it is a workspace that could not be opened;
  // empty when it is taken.
  std::string ImportRecordRefusal(const std::string& fullname, const json& record) const;

  // Shape-file text read by the registered pulse class into its library record;
  // false, with the reader's reason in why, when it does not read as a pulse.
  // A JCAMP-DX shape read from its "##TITLE=" on is given what stands before it
  // in its file, so that the reader's messages name the lines an editor shows.
  bool PulseRecordFromText(const std::string& text, const std::string& source, json& record, std::string& why,
                           std::string_view before = {}) const;
  // Throws when the record does not read as a pulse.
  void CheckPulseRecord(const json& record) const;

  // Source text of an object; a directory owner's file optionally through cpp.
  std::string GetObjectText(const std::string& name, bool preprocess) const;

 private:
  using OwnerTable = tsl::ordered_map<std::string, seq_source>;

  const seq_source* findOwner(const std::string& owner) const;
  seq_source* findOwner(const std::string& owner);
  // The object's full record; for a directory owner read from its file.
  json recordWithContent(const std::string& fullname) const;
  static std::string ownerOf(const std::string& name);
  // GetOwnerType of name (with its trace), but OWNER_NONE unless owner itself is
  // registered: a bare owner name must not pass for one of its objects.
  OwnerType ownerKind(const std::string& name, const std::string& owner) const;
  // A new record as the lookup appends it: its name and its menu path.
  static json stubRecord(const std::string& owner, const std::string& objname);
  // A new record of the kind as creation makes it: the stub, "type" and an empty payload.
  static json newRecord(const std::string& fullname, ObjectLibraryThing::ObjectType type);
  static bool isSafeDirObjectName(const std::string& owner, const std::string& objname);
  // A directory owner's object name as a relative path: its colons are folders.
  static std::string dirObjectRelativePath(const std::string& objname);
  // Where a directory owner's object may stand, in search order.
  static std::vector<std::string> dirObjectCandidates(const std::string& dir, const std::string& objname);
  // Object names are stored whole under "name" while writers store the text after
  // the last "/", so names with a "/" are refused wherever objects are made.
  static bool objectNameHasSlash(const std::string& fullname);
  void eraseRecord(const std::string& fullname);
  // One owner's listing: the records holding any of the payload keys for a JSON
  // owner, what listDir appends for a directory owner, else the warning.
  std::vector<std::string> ownerListing(
      const std::string& owner, std::initializer_list<const char*> payloads,
      const std::function<void(const std::string& dir, std::vector<std::string>& names)>& listDir,
      const char* unknownWarning) const;
  // How a library file's loader reads a record: the kind it gives it, or why it
  // drops it (the member that fails, or a kind that stays unknown).
  struct FileReading {
    ObjectLibraryThing::ObjectType kind = ObjectLibraryThing::OBJ_NONE;
    std::string invalid;  // the failing member in words; empty when every member passes
  };
  FileReading readAsFileRecord(const json& record) const;
  // Puts the record in the form a library file's loader reads it (a "type" of 2.0
  // becomes 2) and tells why the loader would still drop it, or why the workspace
  // it holds could not be opened, naming the member; empty when the record may be
  // stored. Whatever stores a record asks this first.
  std::string admitRecord(json& record) const;
  // The record an import stores under fullname: what creation writes, and over it
  // every member of record but its name and menu path.
  json importedForm(json record, const std::string& fullname) const;
  // Takes the record by value: what it holds is moved into the library, so that
  // a record parsed from a file is not held twice. A refusal that names its reason
  // puts it in refusal.
  int importRecord(json record, std::string& name, int depth, std::vector<std::string>& created, std::string& refusal,
                   const ImportMeasure* measured = nullptr);
  // Whether measured still holds for importing under fullname.
  bool stillFits(const ImportMeasure& measured, const std::string& fullname) const;
  // Why the owner's file could not be written (logged at ERROR), or empty.
  std::string writeOwnerFile(const std::string& owner, const seq_source& source) const;
  // Writes the owner's library file without logging; why it failed, or empty.
  std::string ownerFileFailure(const std::string& owner, const seq_source& source) const;
  enum class BlockedOwners { Report, PassOver };
  bool writeOwners(std::string* why, BlockedOwners blocked) const;
  // Whether SaveUserObjs writes the owner's file.
  static bool isWrittenBack(const seq_source& source);
  // Every record the owner's file holds: those kept at load and those it refused, in that order.
  static void addRecordsOf(const seq_source& source, library_files::LibraryFileText& file);
  // How a save writes the owner's library file, and its length, with the records
  // that added puts (when given) at its end.
  using AddRecords = std::function<void(library_files::LibraryFileText&)>;
  library_files::SavedLayout savedLayout(const seq_source& source, const AddRecords& added = {}) const;

  // Records are appended by const lookups (stubs for files of directory owners).
  mutable OwnerTable _owners;
  PulseHooks _pulse_hooks;
  WorkspaceCheck _workspace_check;
  SequenceCheck _sequence_check;
  size_t _max_file_bytes = library_files::kMaxLibraryFileBytes;
  // Counts every writable access to an owner, every owner added and every bound
  // set: a measure taken at one count holds while it stays.
  uint64_t _edits = 0;
};

class ObjectLibrary::Contents {
  friend class ObjectLibrary;
  OwnerTable owners_;
};

extern ObjectLibrary g_library;

template <class Pulse>
void ObjectLibrary::RegisterPulseClass() {
  static_assert(std::is_base_of_v<ObjectLibraryThing, Pulse>, "pulses are library objects");
  PulseHooks hooks;
  hooks.from_record = [](const json& record) -> std::shared_ptr<ShapedPulse> {
    auto pulse = std::make_shared<Pulse>();
    pulse->from_json(record);
    return pulse;
  };
  hooks.from_file = [](const std::string& path) -> std::shared_ptr<ShapedPulse> {
    auto pulse = std::make_shared<Pulse>();
    if (!pulse->readFile(path)) return nullptr;
    return pulse;
  };
  hooks.record_from_text = [](const std::string& text, std::string_view before, const std::string& source, json& record,
                              std::string& why) {
    Pulse pulse;
    if (!pulse.readString(text, source, before)) {
      if constexpr (requires { pulse.readError(); }) why = pulse.readError();
      return false;
    }
    pulse.to_json(record);
    return true;
  };
  hooks.as_thing = [](ShapedPulse& pulse) -> ObjectLibraryThing& { return static_cast<Pulse&>(pulse); };
  SetPulseHooks(std::move(hooks));
}
