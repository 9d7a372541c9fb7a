#include "jcampdx/LdrJson.h"

#include <stdexcept>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"

namespace jcampdx {

namespace {

// Groups and blocks nest by recursion; a hostile document must not exhaust the stack.
constexpr int kMaxJsonNesting = 64;

void checkNesting(int depth) {
  if (depth > kMaxJsonNesting)
    throw std::runtime_error("JCAMP-DX JSON nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
}

void readRecord(const nlohmann::json& j, Ldr& record, int depth);

void readValue(const nlohmann::json& j, Ldr::Record& value, int depth) {
  if (j.is_string()) {
    value = Ldr::Record(j.get<std::string>(), true);
  } else if (j.is_number()) {
    value = Ldr::Record(j.get<double>());
  } else if (j.is_object()) {
    auto group = std::make_shared<Ldr>();
    readRecord(j, *group, depth + 1);
    value = Ldr::Record(std::move(group));
  } else if (!j.is_null()) {
    QVLOG(ERROR, "Unable to convert JSON to Record: ", bounded_text::CappedDump(j), "\n");
  }
}

void readRecord(const nlohmann::json& j, Ldr& record, int depth) {
  checkNesting(depth);
  record.clearValues();
  const nlohmann::json& data = j.at("data");
  if (data.is_array()) {
    for (const auto& element : data) {
      Ldr::Record value;
      readValue(element, value, depth);
      record.appendValue(std::move(value));
    }
  } else {
    Ldr::Record value;
    readValue(data, value, depth);
    record.appendValue(std::move(value));
  }
  record.setLabel(j.at("label").get<std::string>());
  if (j.contains("shape")) record.setShapeDims(j.at("shape").get<std::vector<int32_t>>());
  if (j.contains("comment")) record.setComment(j.at("comment").get<std::string>());
  if (j.contains("shape_type")) record.setShapeType(static_cast<Ldr::shape_type>(j.at("shape_type").get<int32_t>()));
}

void writeSet(nlohmann::json& j, const Ldrset& set, int depth) {
  checkNesting(depth);
  nlohmann::json records = nlohmann::json::array();
  for (const Label& label : set.getLabels()) {
    if (label == "XYDATA" || label == "XYPOINTS") continue;
    if (label == "END") {
      if (!set.getYdata().empty()) records.push_back({{"data", set.getYdata()}, {"label", "XYDATA"}});
      if (!set.getXYdata().empty()) {
        nlohmann::json points = nlohmann::json::array();
        for (const auto& p : set.getXYdata()) points.push_back({p.real(), p.imag()});
        records.push_back({{"data", points}, {"label", "XYPOINTS"}});
      }
      if (set.hasChildBlock()) {
        nlohmann::json child;
        writeSet(child, *set.getChildBlock(0), depth + 1);
        records.push_back(std::move(child));
      }
    }
    records.push_back(set.getLdr(label));
  }
  if (set.getBlockCount() == 0) {
    j = std::move(records);
    return;
  }
  nlohmann::json blocks = nlohmann::json::array();
  blocks.push_back(std::move(records));
  for (uint64_t i = 0; i < set.getBlockCount(); ++i) {
    nlohmann::json neighbour;
    writeSet(neighbour, *set.getBlock(static_cast<int32_t>(i)), depth + 1);
    blocks.push_back(std::move(neighbour));
  }
  j = std::move(blocks);
}

void readSet(const nlohmann::json& j, Ldrset& set, int depth) {
  checkNesting(depth);
  set.clear();
  if (!j.is_array()) {
    QVLOG(ERROR, "Unable to convert JSON to Ldrset (JCAMP-DX)\n");
    return;
  }
  if (!j.empty() && j.front().is_array()) {
    readSet(j.front(), set, depth + 1);
    for (size_t i = 1; i < j.size(); ++i) {
      auto block = std::make_shared<Ldrset>();
      readSet(j[i], *block, depth + 1);
      set.addBlock(std::move(block));
    }
    return;
  }
  for (const auto& element : j) {
    Ldr record;
    readRecord(element, record, depth + 1);
    set.addLdr(record, true);
  }
}

}  // namespace

void to_json(nlohmann::json& j, const Ldr::Record& value) {
  switch (value.type()) {
    case REC_TEXT:
    case REC_STRING:
    case REC_ANGLE_STRING:
      j = value.str();
      break;
    case REC_NUMBER:
      j = value.num();
      break;
    case REC_GROUP:
      // A group value without its record has nothing to write.
      if (value.hasGroup())
        j = value.group();
      else
        j = nullptr;
      break;
    case REC_UNDEFINED:
      j = nullptr;
      break;
    default:
      break;
  }
}

void from_json(const nlohmann::json& j, Ldr::Record& value) { readValue(j, value, 0); }

void to_json(nlohmann::json& j, const Ldr& record) {
  j = nlohmann::json::object();
  j["label"] = record.label();
  if (record.size() == 0) {
    j["data"] = nullptr;
  } else if (record.size() == 1) {
    j["data"] = record.values().front();
  } else {
    nlohmann::json data = nlohmann::json::array();
    for (const auto& value : record.values()) data.push_back(value);
    j["data"] = std::move(data);
  }
  if (!record.shapeDims().empty()) {
    j["shape"] = record.shapeDims();
    j["shape_type"] = static_cast<int32_t>(record.shapeType());
  }
  if (!record.comment().empty()) j["comment"] = record.comment();
}

void from_json(const nlohmann::json& j, Ldr& record) { readRecord(j, record, 0); }

void to_json(nlohmann::json& j, const Ldrset& set) { writeSet(j, set, 0); }

void from_json(const nlohmann::json& j, Ldrset& set) { readSet(j, set, 0); }

}  // namespace jcampdx
