#pragma once
// A JCAMP-DX block: records kept under their normalised label in the order of
// first addition, the block's Y or XY data points and its neighbour and child
// blocks. Also the named-parameter store of pulse programs and the simulation.
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tsl/ordered_map.h>

#include "jcampdx/Ldr.h"

namespace jcampdx {

class Ldrset {
 public:
  Ldrset() = default;
  Ldrset(const Ldrset& other);
  Ldrset& operator=(const Ldrset&) = delete;
  ~Ldrset() = default;

  // ---- records ----
  uint64_t size() const { return _records.size(); }
  // The labels in record order.
  std::vector<Label> getLabels() const;
  bool labelExists(const std::string& label) const;
  // The record under a label, or null: one lookup where labelExists and getLdr take two.
  const Ldr* find(const std::string& label) const;
  Ldr& getLdr(const std::string& label);
  const Ldr& getLdr(const std::string& label) const;
  void addLdr(const std::string& label, const Ldr& record, bool append);
  void addLdr(const Ldr& record, bool append);
  // The same, taking the record over: the reader hands each record it read.
  void addLdr(Ldr&& record, bool append);
  // The same with the label's normalised form, which a reader has at hand.
  void addLdr(Ldr&& record, const std::string& key, bool append);
  void newEmpty(const std::string& label);
  void deleteLdr(const std::string& label);
  void clear();
  std::string getString(const std::string& label, uint64_t index) const;
  double getDouble(const std::string& label, uint64_t index) const;
  void setDouble(const std::string& label, double value, uint64_t index, bool create);
  void setString(const std::string& label, const std::string& text, uint64_t index, bool create);
  bool validate() const;

  // ---- data points ----
  const std::vector<double>& getYdata() const { return _ydata; }
  const std::vector<std::complex<double>>& getXYdata() const { return _xydata; }
  uint32_t npoints() const;
  int32_t dataDim() const;
  // Inline: a table stores every point through these.
  void addYPoint(double y) {
    if (!_xydata.empty()) traceMixedPoints("adding ypoint to xy-data set");
    _ydata.push_back(y);
  }
  // Room for the points a table announces, so a long table is not copied as it grows.
  void reservePoints(size_t count, bool xy) { xy ? _xydata.reserve(count) : _ydata.reserve(count); }
  void addXYPoint(std::complex<double> point) {
    if (!_ydata.empty()) traceMixedPoints("adding xypoint to y-data set");
    _xydata.push_back(point);
  }
  bool setYdata(double firstx, double lastx, const std::vector<double>& values);
  bool setXYdata(uint32_t n, const double* x, const double* y);
  bool setXYdata(const std::vector<std::complex<double>>& points);

  double getFirstX() const;
  double getLastX() const;
  double getMinX() const;
  double getMaxX() const;
  double getMinY() const;
  double getMaxY() const;
  double getDeltaX() const;
  double getXFactor() const;
  double getYFactor() const;
  bool setLimits();

  // ---- blocks ----
  void addBlock(std::shared_ptr<Ldrset> block);
  void addChildBlock(std::shared_ptr<Ldrset> block);
  std::shared_ptr<Ldrset> getBlock(int32_t index) const;
  std::shared_ptr<Ldrset> getChildBlock(int32_t index) const;
  uint64_t getBlockCount() const { return _blocks.size(); }
  uint64_t getChildBlockCount() const;
  bool hasChildBlock() const { return static_cast<bool>(_child); }

 private:
  // Records are keyed by the normalised label; the key keeps the label text it was first added with.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
  };
  // A vector keeps the records contiguous for the walks in order that writers make.
  using Records = tsl::ordered_map<Label, Ldr, KeyHash, KeyEqual, std::allocator<std::pair<Label, Ldr>>,
                                   std::vector<std::pair<Label, Ldr>>>;

  Ldr* findMutable(const std::string& label);
  // Adds a record under `key` unless one is there; the record under the key.
  Ldr& insert(Label&& key, Ldr&& record, bool append);
  static void traceMixedPoints(const char* message);

  Records _records;
  std::vector<double> _ydata;
  std::vector<std::complex<double>> _xydata;
  std::vector<std::shared_ptr<Ldrset>> _blocks;
  std::shared_ptr<Ldrset> _child;
};

// True when the record-set traces are on: DEBUG is set (any value) and the log
// level reaches `level`.
bool ldrsetTraceOn(int level);

// JCAMP-DX text of a whole block: records, data tables, child block, END, then
// the neighbour blocks.
std::ostream& operator<<(std::ostream& out, const Ldrset& set);

}  // namespace jcampdx
