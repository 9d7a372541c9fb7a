#pragma once
// JCAMP-DX labels and labelled data records (LDRs): the value model under the
// reader, the writers, the record sets and the pulse-program parameter store.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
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

 private:
  std::string _source;
};

// Number read from the start of a text, or the signalling NaN when none starts it.
double numberFromText(const std::string& text);
// The number in fixed notation with six decimals, as "%.6f" and std::to_string
// write it, without printf's cost: every number the reader stores gets this text.
std::string fixedText(double number);
void appendFixedText(std::string& out, double number);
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

  Ldr() = default;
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
  const std::string& comment() const { return _comment; }
  void setLabel(const std::string& text) { _label = text; }
  void setComment(const std::string& text) { _comment = text; }
  void clear();

  const std::string& str(uint64_t index) const;
  const double& num(uint64_t index) const;
  record_type type(uint64_t index) const;
  const Record& value(uint64_t index) const;
  const std::vector<Record>& values() const { return _values; }
  void clearValues() { _values.clear(); }

  void setStr(const std::string& text, uint64_t index);
  void setNum(double number, uint64_t index);
  void setShape(const std::string& text);
  void setShape(const Ldr& other);

  // The stored shape dimensions and kind, as the JSON form keeps them.
  const std::vector<int32_t>& shapeDims() const { return _shape; }
  void setShapeDims(const std::vector<int32_t>& dims) { _shape = dims; }
  shape_type shapeType() const { return _shape_type; }
  void setShapeType(shape_type type) { _shape_type = type; }

 private:
  Record& grow(uint64_t index);
  void checkIndex(const char* operation, uint64_t index) const;

  std::vector<Record> _values;
  std::string _label;
  std::string _comment;
  std::vector<int32_t> _shape;
  shape_type _shape_type = SHAPE_TYPE_NONE;
};

// Reads "(n..m)" as scanf's "(%d..%d)" would, clamping each integer to int32.
bool parseIndexRange(const std::string& text, int32_t& first, int32_t& last);

// JCAMP-DX text of one value and of one record (no final line break).
std::ostream& operator<<(std::ostream& out, const Ldr::Record& value);
std::ostream& operator<<(std::ostream& out, const Ldr& record);

}  // namespace jcampdx
