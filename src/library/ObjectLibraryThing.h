#pragma once
// Base of every library object (sequences, shaped pulses) and the JSON library
// record it reads and writes: full name, description, groups, menu path.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Object.h"

using json = nlohmann::json;

// Key texts of the common record members.
inline constexpr char NAME_KEY[] = "name";
inline constexpr char TYPE_KEY[] = "type";
inline constexpr char DESC_KEY[] = "desc";
inline constexpr char GROUPS_KEY[] = "groups";
inline constexpr char MENUPATH_KEY[] = "menu_path";
inline constexpr char SPINSYSTEM_KEY[] = "Spin System";

class ObjectLibraryThing : public Object {
  QV_OBJECT_TAG(ObjectLibraryThing, Object)

  // Stored in a record's "type" as a JSON integer.
  enum ObjectType : int {
    OBJ_NONE = 0,  // what lookups answer for a name that cannot be found
    OBJ_PROJECT = 1,
    OBJ_TABLE = 2,
    OBJ_PPG = 3,
    OBJ_OPENQASM = 4,
    OBJ_PULSE = 5,
    OBJ_UNKNOWN = 99,  // not yet typed from the payload key
  };

  explicit ObjectLibraryThing(const json& record);
  explicit ObjectLibraryThing(const std::string& fullname);
  // A literal name would otherwise be ambiguous between a name and a JSON record.
  explicit ObjectLibraryThing(const char* fullname) : ObjectLibraryThing(std::string(fullname)) {}
  ObjectLibraryThing(const ObjectLibraryThing&) = default;
  ObjectLibraryThing& operator=(const ObjectLibraryThing&) = default;
  ObjectLibraryThing& operator=(ObjectLibraryThing&& other) noexcept;
  ~ObjectLibraryThing() override;

  virtual ObjectType type() const = 0;
  virtual void set_name(const std::string& name);
  virtual void set_desc(const std::string& text);
  virtual void to_json(json& target) const = 0;
  virtual void from_json(const json& record) = 0;
  virtual void serialize(std::ostream& out) const;
  virtual void deserialize(std::istream& in);

  const std::string& fullname() const { return _fullname; }
  // The name without its owner (the text after the first "/" of a full name the
  // library gave, else the record's "name"): what a record stores as "name".
  std::string basename() const { return _name; }
  const std::string& desc() const { return _desc; }

 protected:
  void _to_json(json& target) const;
  void _from_json(const json& record);

 private:
  std::string _fullname;
  std::string _name;
  std::string _desc;
  std::vector<std::string> _groups;
  std::vector<std::string> _menu_path;
};

// Multi-line text stored as a JSON array of lines, and back.
std::string jsonarray_to_string(const json& value);
json string_to_jsonarray(const std::string& text);

// Dumps JSON without ever throwing on text that is not valid UTF-8: bad bytes
// become U+FFFD, so a stray byte from a scanned file cannot break a save.
std::string dump_json(const json& value, int indent = -1);

// Reserved for library objects that know their own stream form; none do yet.
std::unique_ptr<ObjectLibraryThing> factory(std::istream& in);
