// Label table (value form of each known label), variable-list table and the
// variable-list look-ahead.
#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>

#include "jcampdx/ParserJcampDx.h"

namespace jcampdx::internal {

namespace {
// Normalisation removes every blank, so no label can equal this key.
const char kUnlistedKey[] = "unlisted label marker";

using LabelTable = std::unordered_map<std::string, ParserJcampDx::record_type_info>;

LabelTable buildLabelTable() {
  LabelTable table;
  auto add = [&table](std::initializer_list<const char*> keys, data_set_form form, bool points) {
    for (const char* key : keys) table.emplace(key, ParserJcampDx::record_type_info(form, points));
  };
  add({"TITLE", "ORIGIN", "OWNER", "SOURCEREFERENCE", "CROSSREFERENCE", "SAMPLEDESCRIPTION", "SAMPLINGPROCEDURE",
       "DATAPROCESSING", "PULSESEQUENCE"},
      DS_TEXT, false);
  add({"JCAMPDX",
       "DATATYPE",
       "XUNITS",
       "YUNITS",
       "RESOLUTION",
       "DATACLASS",
       "CLASS",
       "PEAKASSIGNMENTS",
       "DATE",
       "TIME",
       "LONGDATE",
       "NAMES",
       "MOLFORM",
       "CASNAME",
       "CASREGISTRYNO",
       "WISWESSER",
       "BEILSTEINLAWSONNO",
       "CONCENTRATIONS",
       "SPECTROMETERDATASYSTEM",
       "INSTRUMENTALPARAMETERS",
       "INSTRUMENTPARAMETERS",
       "STATE",
       "PATHLENGTH",
       "PRESSURE",
       "TEMPERATURE",
       "SHAPEPARAMETERS",
       "SHAPEEXMODE",
       "SHAPETYPE",
       "SHAPEUSERDEF",
       "JCAMPCS",
       "ATOMLIST",
       "BONDLIST",
       "CHARGE",
       "MOLFILE"},
      DS_STRING, false);
  add({"BLOCKS",    "DELAY",   "FIRSTX",      "LASTX",      "MAXX",         "MINX",          "MAXY",
       "MINY",      "DELTAX",  "XFACTOR",     "YFACTOR",    "NPOINTS",      "FIRSTY",        "REFRACTIVEINDEX",
       "DENSITY",   "MW",      "SHAPETOTROT", "SHAPEBWFAC", "SHAPEBWFAC50", "SHAPEINTEGFAC", "SHAPEREPHFAC",
       "SHAPEMODE", "BLOCKID", "NUMDIM"},
      DS_AFFN, false);
  add({"XYPOINTS", "PEAKDATA"}, DS_AFFN, true);
  add({"XYDATA", "PEAKTABLE", "RADATA"}, DS_ASDF, true);
  add({"NTUPLES"}, DS_DATA_TABLE, false);
  add({"", "END"}, DS_COMMENT, false);
  add({kUnlistedKey}, DS_UNLISTED, false);
  return table;
}
}  // namespace

// Open addressing over the label table, asked once for every record read: a
// lookup costs one pass over the label and a compare or two.
class LabelIndex {
 public:
  explicit LabelIndex(const LabelTable& table) {
    for (const auto& [key, info] : table) {
      size_t slot = hashOf(key) & kMask;
      while (_slots[slot].info) slot = (slot + 1) & kMask;
      _slots[slot] = {key, &info};
    }
  }
  const ParserJcampDx::record_type_info* find(std::string_view key) const {
    for (size_t slot = hashOf(key) & kMask; _slots[slot].info; slot = (slot + 1) & kMask)
      if (_slots[slot].key == key) return _slots[slot].info;
    return nullptr;
  }

 private:
  static constexpr size_t kMask = 255;  // well over twice the labels in the table
  static uint32_t hashOf(std::string_view key) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : key) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
  }
  struct Slot {
    std::string_view key;
    const ParserJcampDx::record_type_info* info = nullptr;
  };
  std::array<Slot, kMask + 1> _slots{};
};

const ParserJcampDx::record_type_info& ParserJcampDx::get_ds_type(const std::string& key) {
  static const LabelTable table = buildLabelTable();
  static const LabelIndex index(table);
  // Every user-defined label misses the table: its entry is found once, not per record.
  static const record_type_info& unlisted = table.at(kUnlistedKey);
  const record_type_info* info = index.find(key);
  return info ? *info : unlisted;
}

ParserJcampDx::var_list_type ParserJcampDx::get_vl_type(const std::string& text) {
  static const std::map<std::string, var_list_type> table = {
      {"(X++(Y..Y))", VL_XYY}, {"(XY..XY)", VL_XYXY},  {"(XY..YX)", VL_XYXY},
      {"(XYZ..YXZ)", VL_XYZ},  {"(X++(R.R))", VL_XRR}, {"(X++(I.I))", VL_XII},
  };
  auto it = table.find(text);
  return it != table.end() ? it->second : VL_NONE;
}

ParserJcampDx::var_list_type ParserJcampDx::look_var_list(Ldr& ldr) {
  // Most values start with a plain byte that opens no list: nothing to look at or to undo.
  if (const int c = plain_byte(); c != kNotPlain && c != ' ' && c != '\t' && c != '(') return VL_NONE;
  const Mark start = mark();
  eat_blanks();
  if (next_cp(false) == '(') {
    const std::string text = consume_while([](int cp) { return cp != 0 && !is_whitespace(cp); });
    const var_list_type type = get_vl_type(text);
    if (type != VL_NONE) return type;
    int32_t first = 0, last = 0;
    if (parseIndexRange(text, first, last)) {
      ldr.setShape(text);
      return VL_XYY;
    }
  }
  backUp(start);
  return VL_NONE;
}

}  // namespace jcampdx::internal
