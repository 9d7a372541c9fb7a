// Language table: texts by id, read from node text "key value" lines.
#pragma once
#include <map>
#include <string>

#include "tb_id.h"

namespace tb {

class TBLanguage {
 public:
  // Adds the strings of the file (relative to TBSystem::GetRoot()); false
  // when it cannot be read or parsed.
  bool Load(const char* filename);
  bool LoadData(const char* data);
  void Clear() {
    strings_.clear();
    missing_.clear();
  }

  void SetString(const TBID& id, const char* text);
  // The text for id, else `fallback` when given, else "<TRANSLATE:" + the
  // id's text or number + ">". Pointers stay valid until the id is set again
  // or the table cleared.
  const char* GetString(const TBID& id, const char* fallback = nullptr) const;

 private:
  bool LoadNode(const class TBNode& root);
  std::map<uint32_t, std::string> strings_;
  // One text per missing id, so earlier results stay valid.
  mutable std::map<uint32_t, std::string> missing_;
};

// Null until tb_core_init.
extern TBLanguage* g_tb_lng;

}  // namespace tb
