#include "tb_value.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tb {

int TBDoubleToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= double(INT_MAX)) return INT_MAX;
  if (value <= double(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

namespace {

enum class NumberKind { None, Integer, Float };

// Decimal number only (no hex, inf or nan): sign, digits, optional fraction and exponent.
NumberKind ClassifyNumber(const char* s, size_t len) {
  size_t i = 0;
  if (i < len && (s[i] == '-' || s[i] == '+')) ++i;
  size_t digits = 0;
  while (i < len && std::isdigit(static_cast<unsigned char>(s[i]))) {
    ++i;
    ++digits;
  }
  bool is_float = false;
  if (i < len && s[i] == '.') {
    is_float = true;
    ++i;
    while (i < len && std::isdigit(static_cast<unsigned char>(s[i]))) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0) return NumberKind::None;
  if (i < len && (s[i] == 'e' || s[i] == 'E')) {
    is_float = true;
    ++i;
    if (i < len && (s[i] == '-' || s[i] == '+')) ++i;
    size_t exp_digits = 0;
    while (i < len && std::isdigit(static_cast<unsigned char>(s[i]))) {
      ++i;
      ++exp_digits;
    }
    if (exp_digits == 0) return NumberKind::None;
  }
  if (i != len) return NumberKind::None;
  return is_float ? NumberKind::Float : NumberKind::Integer;
}

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

// A number with a unit, such as "12dp", "3.5mm" or "10px".
bool IsDimension(const std::string& token) {
  if (token.size() < 3) return false;
  const std::string unit = token.substr(token.size() - 2);
  if (unit != "dp" && unit != "mm" && unit != "px") return false;
  return ClassifyNumber(token.c_str(), token.size() - 2) != NumberKind::None;
}

void SetNumber(TBValue& value, const std::string& text, NumberKind kind) {
  if (kind == NumberKind::None)
    value.SetString(text);
  else if (kind == NumberKind::Integer)
    value.SetInt(TBDoubleToInt(std::strtod(text.c_str(), nullptr)));
  else
    value.SetFloat(std::strtod(text.c_str(), nullptr));
}

}  // namespace

TBValue::TBValue(TYPE type) {
  switch (type) {
    case TYPE_STRING:
      SetString("");
      break;
    case TYPE_FLOAT:
      SetFloat(0);
      break;
    case TYPE_INT:
      SetInt(0);
      break;
    case TYPE_OBJECT:
      SetObject(nullptr);
      break;
    case TYPE_ARRAY:
      SetArray(new TBValueArray());
      break;
    case TYPE_NULL:
      break;
  }
}

TBValue::~TBValue() = default;

void TBValue::Copy(const TBValue& other) {
  type_ = other.type_;
  int_ = other.int_;
  float_ = other.float_;
  string_ = other.string_;
  object_ = other.object_;
  array_ = other.array_ ? std::make_unique<TBValueArray>(*other.array_) : nullptr;
}

void TBValue::SetNull() {
  type_ = TYPE_NULL;
  string_.clear();
  object_.reset();
  array_.reset();
}

void TBValue::SetInt(int value) {
  SetNull();
  type_ = TYPE_INT;
  int_ = value;
}

void TBValue::SetFloat(double value) {
  SetNull();
  type_ = TYPE_FLOAT;
  float_ = value;
}

void TBValue::SetString(const char* value, SET) {
  std::string copy = value ? value : "";  // value may point into string_
  SetNull();
  type_ = TYPE_STRING;
  string_ = std::move(copy);
}

void TBValue::SetObject(TBTypedObject* object, SET set) {
  std::shared_ptr<TBTypedObject> holder;
  if (object && set == SET_TAKE_OWNERSHIP)
    holder.reset(object);
  else if (object)
    holder = std::shared_ptr<TBTypedObject>(std::shared_ptr<TBTypedObject>(), object);
  SetNull();
  type_ = TYPE_OBJECT;
  object_ = std::move(holder);
}

void TBValue::SetArray(TBValueArray* array, SET set) {
  std::unique_ptr<TBValueArray> holder(set == SET_TAKE_OWNERSHIP || !array ? array : new TBValueArray(*array));
  SetNull();
  type_ = TYPE_ARRAY;
  array_ = holder ? std::move(holder) : std::make_unique<TBValueArray>();
}

void TBValue::SetFromStringAuto(const char* str, SET set) {
  if (!str) {
    SetNull();
    return;
  }
  const std::string text = str;
  const NumberKind kind = ClassifyNumber(text.c_str(), text.size());
  if (kind != NumberKind::None) {
    SetNumber(*this, text, kind);
    return;
  }
  // Blank-separated numbers (dimensions with units too) make an array.
  std::vector<std::pair<std::string, NumberKind>> items;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlankChar(text[i])) ++i;
    if (i >= text.size()) break;
    const size_t start = i;
    while (i < text.size() && !IsBlankChar(text[i])) ++i;
    std::string token = text.substr(start, i - start);
    NumberKind token_kind = ClassifyNumber(token.c_str(), token.size());
    if (token_kind == NumberKind::None && !IsDimension(token)) {
      items.clear();
      break;
    }
    items.emplace_back(std::move(token), token_kind);
  }
  if (items.size() >= 2) {
    auto* array = new TBValueArray();
    for (const auto& [token, token_kind] : items) SetNumber(*array->AddValue(), token, token_kind);
    SetArray(array, SET_TAKE_OWNERSHIP);
    return;
  }
  SetString(str, set);
}

int TBValue::GetInt() const {
  switch (type_) {
    case TYPE_INT:
      return int_;
    case TYPE_FLOAT:
      return TBDoubleToInt(float_);
    case TYPE_STRING:
      return TBDoubleToInt(std::trunc(std::strtod(string_.c_str(), nullptr)));
    default:
      return 0;
  }
}

double TBValue::GetFloat() const {
  switch (type_) {
    case TYPE_INT:
      return int_;
    case TYPE_FLOAT:
      return float_;
    case TYPE_STRING:
      return std::strtod(string_.c_str(), nullptr);
    default:
      return 0;
  }
}

const char* TBValue::GetString() const {
  char buffer[64];
  switch (type_) {
    case TYPE_STRING:
      return string_.c_str();
    case TYPE_INT:
      std::snprintf(buffer, sizeof(buffer), "%d", int_);
      formatted_ = buffer;
      return formatted_.c_str();
    case TYPE_FLOAT:
      std::snprintf(buffer, sizeof(buffer), "%g", float_);
      formatted_ = buffer;
      return formatted_.c_str();
    default:
      return "";
  }
}

int TBValue::GetArrayLength() const { return array_ && type_ == TYPE_ARRAY ? array_->GetLength() : 0; }

}  // namespace tb
