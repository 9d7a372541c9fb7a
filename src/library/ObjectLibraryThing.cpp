#include "library/ObjectLibraryThing.h"

#include <istream>
#include <ostream>

ObjectLibraryThing::ObjectLibraryThing(const json& record) { _from_json(record); }

namespace {

// Owners never hold a "/": the library splits a full name at its first one.
std::string nameWithoutOwner(const std::string& fullname) {
  const size_t slash = fullname.find('/');
  return slash == std::string::npos ? fullname : fullname.substr(slash + 1);
}

}  // namespace

ObjectLibraryThing::ObjectLibraryThing(const std::string& fullname)
    : _fullname(fullname), _name(nameWithoutOwner(fullname)) {}

ObjectLibraryThing& ObjectLibraryThing::operator=(ObjectLibraryThing&& other) noexcept {
  _fullname = std::move(other._fullname);
  _name = std::move(other._name);
  _desc = std::move(other._desc);
  _groups = std::move(other._groups);
  _menu_path = std::move(other._menu_path);
  return *this;
}

ObjectLibraryThing::~ObjectLibraryThing() = default;

void ObjectLibraryThing::set_name(const std::string& name) {
  _fullname = name;
  _name = nameWithoutOwner(name);
}

void ObjectLibraryThing::set_desc(const std::string& text) { _desc = text; }

void ObjectLibraryThing::_from_json(const json& record) {
  // Read the name first into a local: a missing or non-string name changes nothing.
  std::string name = record.at(NAME_KEY).get<std::string>();
  _fullname = name;
  _name = std::move(name);
  if (record.contains(DESC_KEY)) _desc = jsonarray_to_string(record[DESC_KEY]);
  if (record.contains(GROUPS_KEY)) _groups = record[GROUPS_KEY].get<std::vector<std::string>>();
  if (record.contains(MENUPATH_KEY)) _menu_path = record[MENUPATH_KEY].get<std::vector<std::string>>();
}

void ObjectLibraryThing::_to_json(json& target) const {
  target[NAME_KEY] = basename();
  if (!_desc.empty()) target[DESC_KEY] = string_to_jsonarray(_desc);
  target[TYPE_KEY] = static_cast<int>(type());
  if (!_groups.empty()) target[GROUPS_KEY] = _groups;
  if (!_menu_path.empty()) target[MENUPATH_KEY] = _menu_path;
}

void ObjectLibraryThing::serialize(std::ostream& out) const {
  json record;
  to_json(record);
  out << dump_json(record, 2);
}

void ObjectLibraryThing::deserialize(std::istream& in) {
  json record;
  in >> record;
  from_json(record);
}

std::string jsonarray_to_string(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return std::string();
  if (!value.is_array()) return dump_json(value);
  std::string text;
  bool first = true;
  for (const json& element : value) {
    // Separators by position, not by content, so leading empty lines survive.
    if (!first) text += '\n';
    first = false;
    if (element.is_string()) {
      const std::string& line = element.get_ref<const std::string&>();
      if (!line.empty() && line.back() == '\n')
        text.append(line, 0, line.size() - 1);
      else
        text += line;
    } else {
      text += dump_json(element);
    }
  }
  return text;
}

json string_to_jsonarray(const std::string& text) {
  if (text.find('\n') == std::string::npos) return json(text);
  json lines = json::array();
  size_t start = 0;
  for (size_t brk = text.find('\n'); brk != std::string::npos; brk = text.find('\n', start)) {
    lines.push_back(text.substr(start, brk - start));
    start = brk + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::string dump_json(const json& value, int indent) {
  return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

std::unique_ptr<ObjectLibraryThing> factory(std::istream&) { return nullptr; }
