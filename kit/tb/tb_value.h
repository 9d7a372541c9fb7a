// TBValue: a small variant (null, string, float, int, object, array) used by
// node text, widget values, value groups and message data.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tb_object.h"

namespace tb {

class TBValueArray;

// double to int without undefined behaviour: truncates, saturates at the int
// range, NaN gives 0.
int TBDoubleToInt(double value);

class TBValue {
 public:
  enum TYPE { TYPE_NULL, TYPE_STRING, TYPE_FLOAT, TYPE_INT, TYPE_OBJECT, TYPE_ARRAY };

  // How a string or object is stored. Strings are always copied (a static
  // string needs no special care when copied). Objects set with
  // SET_TAKE_OWNERSHIP are deleted with the last value holding them; copies
  // share ownership. SET_AS_STATIC objects are only referenced.
  enum SET { SET_NEW_COPY, SET_TAKE_OWNERSHIP, SET_AS_STATIC };

  TBValue() = default;
  explicit TBValue(TYPE type);
  explicit TBValue(int value) { SetInt(value); }
  explicit TBValue(double value) { SetFloat(value); }
  explicit TBValue(const char* value, SET set = SET_NEW_COPY) { SetString(value, set); }
  explicit TBValue(TBTypedObject* object, SET set = SET_AS_STATIC) { SetObject(object, set); }

  TBValue(const TBValue& other) { Copy(other); }
  TBValue& operator=(const TBValue& other) {
    if (this != &other) Copy(other);
    return *this;
  }
  TBValue(TBValue&&) = default;
  TBValue& operator=(TBValue&&) = default;
  ~TBValue();

  void Copy(const TBValue& other);
  void SetNull();
  void SetInt(int value);
  void SetFloat(double value);
  void SetDouble(double value) { SetFloat(value); }
  void SetString(const char* value, SET set = SET_NEW_COPY);
  void SetString(const std::string& value) { SetString(value.c_str()); }
  void SetObject(TBTypedObject* object, SET set = SET_AS_STATIC);
  // Takes ownership of the array.
  void SetArray(TBValueArray* array, SET set = SET_TAKE_OWNERSHIP);

  // Integer: "1" or "-21". Float: has "." or an exponent. Two or more
  // blank-separated numbers: ARRAY (items like "12dp" stay strings in it).
  // Anything else: STRING.
  void SetFromStringAuto(const char* str, SET set = SET_NEW_COPY);

  // Conversions between INT, FLOAT and STRING; others give 0.
  int GetInt() const;
  double GetFloat() const;
  double GetDouble() const { return GetFloat(); }
  // Never null; INT and FLOAT are formatted, NULL/OBJECT/ARRAY give "".
  const char* GetString() const;
  TBTypedObject* GetObject() const { return type_ == TYPE_OBJECT ? object_.get() : nullptr; }
  TBValueArray* GetArray() const { return type_ == TYPE_ARRAY ? array_.get() : nullptr; }
  int GetArrayLength() const;

  TYPE GetType() const { return type_; }
  bool IsString() const { return type_ == TYPE_STRING; }
  bool IsFloat() const { return type_ == TYPE_FLOAT; }
  bool IsInt() const { return type_ == TYPE_INT; }
  bool IsObject() const { return type_ == TYPE_OBJECT; }
  bool IsArray() const { return type_ == TYPE_ARRAY; }
  bool IsNull() const { return type_ == TYPE_NULL; }

 private:
  TYPE type_ = TYPE_NULL;
  int int_ = 0;
  double float_ = 0;
  std::string string_;
  std::shared_ptr<TBTypedObject> object_;
  std::unique_ptr<TBValueArray> array_;
  mutable std::string formatted_;
};

class TBValueArray {
 public:
  TBValueArray() = default;
  TBValueArray(const TBValueArray& other) = default;

  TBValue* AddValue() {
    values_.emplace_back();
    return &values_.back();
  }
  TBValue* AddInteger(int value) {
    TBValue* v = AddValue();
    v->SetInt(value);
    return v;
  }
  TBValue* GetValue(int index) {
    return index >= 0 && index < GetLength() ? &values_[static_cast<size_t>(index)] : nullptr;
  }
  const TBValue* GetValue(int index) const {
    return index >= 0 && index < GetLength() ? &values_[static_cast<size_t>(index)] : nullptr;
  }
  int GetLength() const { return static_cast<int>(values_.size()); }

 private:
  std::vector<TBValue> values_;
};

}  // namespace tb
