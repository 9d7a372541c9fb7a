#pragma once
// JCAMP-DX labels and labelled data records (LDRs): the value model under the
// reader, the writers, the record sets and the pulse-program parameter store.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace jcampdx {

enum record_type : int32_t {
  REC_NONE = 0,  // never produced; writers emit nothing for it
  REC_TEXT = 1,
  REC_STRING = 2,
  REC_ANGLE_STRING = 3,
  REC_NUMBER = 4,
  REC_GROUP = 5,
  REC_UNDEFINED = 6,
};

// Removes every occurrence of each character of `chars` from `str`.
void removeCharsFromString(std::string& str, const char* chars);

// A label compares, orders and prints by its normalised form (a-z upper-cased,
// blanks, "-", "/", "_" and "$" removed), so "$SHAPE_INTEGFAC" and
// "Shape Integfac" name one record. The text it was made from is kept aside.
class Label : public std::string {
 public:
  Label(const std::string& text = std::string());
  Label(const char* text);
  Label& operator=(const std::string& text);
  Label& operator=(const char* text) { return *this = std::string(text); }

  const std::string& source() const { return _source; }
  static std::string normalise(const std::string& text);
  // True when normalise would give the text back unchanged.
  static bool isNormal(const std::string& text);
  // A label whose normalised form is known already (`key` is normalise(source)).
  static Label withKey(std::string key, std::string source) { return Label(std::move(key), std::move(source)); }

 private:
  Label(std::string&& key, std::string&& source) : std::string(std::move(key)), _source(std::move(source)) {}
  std::string _source;
};

// Number read from the start of a text, or the signalling NaN when none starts it.
double numberFromText(const std::string& text);
// The number in fixed notation with six decimals, as "%.6f" and std::to_string
// write it, without printf's cost: every number the reader stores gets this text.
std::string fixedText(double number);
void appendFixedText(std::string& out, double number);
// The same text written at `out`, which has room for kFixedTextRoom bytes; returns its end.
constexpr size_t kFixedTextRoom = 400;  // the longest double in fixed notation with six decimals fits
char* writeFixedText(char* out, double number);
// The signalling NaN used for texts that hold no number.
double signallingNaN();

class Ldr {
 public:
  enum shape_type : int32_t {
    SHAPE_TYPE_NONE = 0,
    SHAPE_TYPE_LIST = 1,
    SHAPE_TYPE_PAIRS = 2,
  };

  // One value. The type decides which field counts; the others are left as they
  // were when the value changes kind.
  class Record {
   public:
    Record() = default;
    Record(const std::string& text, bool angle);
    explicit Record(double number);
    explicit Record(std::shared_ptr<Ldr> group);
    Record(const Record&) = default;
    Record& operator=(const Record&) = default;
    Record(Record&& other) noexcept;
    Record& operator=(Record&& other) noexcept;

    const double& num() const { return _number; }
    const std::string& str() const { return _text; }
    record_type type() const { return _type; }
    Ldr& group() const;
    bool hasGroup() const { return static_cast<bool>(_group); }

    void setNum(double number);
    void setStr(const std::string& text, bool angle);
    void setType(record_type type) { _type = type; }

   private:
    record_type _type = REC_UNDEFINED;
    std::string _text;
    double _number = 0.0;
    std::shared_ptr<Ldr> _group;
  };

  // The values of a record in order, the first held inline: nearly every record
  // has one value, and a file may have thousands of records.
  class Values {
   public:
    template <class Owner, class Value>
    class Iterator {
     public:
      Iterator(Owner* values, size_t index) : _values(values), _index(index) {}
      Value& operator*() const { return (*_values)[_index]; }
      Value* operator->() const { return &(*_values)[_index]; }
      Iterator& operator++() {
        ++_index;
        return *this;
      }
      bool operator==(const Iterator& other) const { return _index == other._index; }

     private:
      Owner* _values;
      size_t _index;
    };

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    Record& operator[](size_t index) { return index == 0 ? _first : _rest[index - 1]; }
    const Record& operator[](size_t index) const { return index == 0 ? _first : _rest[index - 1]; }
    const Record& front() const { return _first; }
    Record& back() { return (*this)[_size - 1]; }
    Iterator<Values, Record> begin() { return {this, 0}; }
    Iterator<Values, Record> end() { return {this, _size}; }
    Iterator<const Values, const Record> begin() const { return {this, 0}; }
    Iterator<const Values, const Record> end() const { return {this, _size}; }

    template <class... Args>
    Record& emplace_back(Args&&... args) {
      ++_size;
      if (_size == 1) return _first = Record(std::forward<Args>(args)...);
      return _rest.emplace_back(std::forward<Args>(args)...);
    }
    void push_back(Record value) { emplace_back(std::move(value)); }
    // Only ever grows: new values are undefined.
    void growTo(size_t count) {
      if (count <= _size) return;
      if (_size == 0) _first = Record();
      _rest.resize(count - 1);
      _size = count;
    }
    void clear() {
      _first = Record();
      _rest.clear();
      _size = 0;
    }

   private:
    Record _first;
    std::vector<Record> _rest;
    size_t _size = 0;
  };

  Ldr() = default;
  Ldr(const Ldr& other);
  Ldr& operator=(const Ldr& other);
  Ldr(Ldr&&) noexcept = default;
  Ldr& operator=(Ldr&&) noexcept = default;
  ~Ldr() = default;
  explicit Ldr(const std::string& label);
  Ldr(record_type type, const std::string& value, const std::string& label);
  Ldr(record_type type, double number, const std::string& label);

  void appendStr(const std::string& text, bool angle);
  void appendNum(double number);
  void appendGroup(std::shared_ptr<Ldr> group);
  void appendValue(Record value) { _values.push_back(std::move(value)); }

  uint64_t size() const { return _values.size(); }
  std::vector<int32_t> shape() const;
  const std::string& label() const { return _label; }
  const std::string& comment() const;
  void setLabel(const std::string& text) { _label = text; }
  void setComment(const std::string& text) {
    if (_extras || !text.empty()) extras().comment = text;
  }
  void clear();

  const std::string& str(uint64_t index) const;
  const double& num(uint64_t index) const;
  record_type type(uint64_t index) const;
  const Record& value(uint64_t index) const;
  const Values& values() const { return _values; }
  void clearValues() { _values.clear(); }

  void setStr(const std::string& text, uint64_t index);
  void setNum(double number, uint64_t index);
  void setShape(const std::string& text);
  void setShape(const Ldr& other);

  // The stored shape dimensions and kind, as the JSON form keeps them.
  const std::vector<int32_t>& shapeDims() const;
  void setShapeDims(const std::vector<int32_t>& dims) {
    if (_extras || !dims.empty()) extras().shape = dims;
  }
  shape_type shapeType() const { return _extras ? _extras->kind : SHAPE_TYPE_NONE; }
  void setShapeType(shape_type type) {
    if (_extras || type != SHAPE_TYPE_NONE) extras().kind = type;
  }

 private:
  // What few records have, kept out of line: a file may have thousands of records.
  struct Extras {
    std::string comment;
    std::vector<int32_t> shape;
    shape_type kind = SHAPE_TYPE_NONE;
  };
  Extras& extras();
  Record& grow(uint64_t index);
  void checkIndex(const char* operation, uint64_t index) const;

  Values _values;
  std::string _label;
  std::unique_ptr<Extras> _extras;
};

// Reads "(n..m)" as scanf's "(%d..%d)" would, clamping each integer to int32.
bool parseIndexRange(const std::string& text, int32_t& first, int32_t& last);

// JCAMP-DX text of one value and of one record (no final line break).
std::ostream& operator<<(std::ostream& out, const Ldr::Record& value);
std::ostream& operator<<(std::ostream& out, const Ldr& record);

}  // namespace jcampdx
