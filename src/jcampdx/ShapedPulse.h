#pragma once
// Library object of kind pulse: an RF shape as complex points evenly spaced in
// time, with its time-bandwidth product, rotation angle and integral factor.
// Read from its JSON library record, JCAMP-DX shape files or Varian RF files.
#include <complex>
#include <cstdint>
#include <list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <Eigen/Core>

#include "jcampdx/TextOrigin.h"
#include "library/ObjectLibraryThing.h"

class ShapedPulse : public ObjectLibraryThing {
 public:
  enum shape_format : int32_t {
    SHAPE_COMPLEX = 0,        // x + i*y; amplitude A and phase p give A*e^(-i*p)
    SHAPE_AMP_PHASE_RAD = 1,  // A + i*p, p in radians
    SHAPE_AMP_PHASE_DEG = 2,  // A + i*p, p in degrees
  };
  using Points = Eigen::Matrix<std::complex<double>, Eigen::Dynamic, 1>;

  // Most points a Varian RF text may expand to through its repeat counts.
  static constexpr int64_t kMaxVarianPoints = int64_t{1} << 18;
  // Largest file readFile accepts; real shape files are far smaller.
  static constexpr uintmax_t kMaxShapeFileBytes = uintmax_t{16} << 20;
  // Longest line of a Varian RF text, without its line break.
  static constexpr size_t kMaxVarianLine = 80;
  // What clear() leaves, and so what a shape file's missing records give.
  static constexpr double kClearedTimeBw = 1.0;
  static constexpr double kClearedRotDeg = 90.0;
  static constexpr double kClearedIntegral = 1.0;

  ShapedPulse();
  ShapedPulse(ShapedPulse&& other) noexcept;
  ~ShapedPulse() override;
  ShapedPulse& operator=(ShapedPulse&& other) noexcept;

  void clear();
  bool validate();
  bool setDataFormat(shape_format target);

  ObjectType type() const override { return OBJ_PULSE; }
  void to_json(json& target) const override;
  void from_json(const json& record) override;

  // `before` is what stands in front of a JCAMP-DX text in its file (a shape
  // read from its "##TITLE=" on): the places the read names count its lines.
  bool readString(const std::string& text, const std::string& name, std::string_view before = {});
  bool readFile(const std::string& path);
  bool readStringJcamp(const std::string& text, const std::string& name, std::string_view before = {});
  bool readStringVarian(const std::string& text, const std::string& name);

  // Why the last read refused its text, located as "Line:N ..." where a line
  // holds the fault (the line an editor shows, blank ones counted); empty after
  // a read that succeeded.
  const std::string& readError() const { return _read_error; }
  // What the last read skipped or read only in part, each located as
  // "Line:N... warn: ..."; the log has them too.
  const std::vector<std::string>& readWarnings() const { return _read_warnings; }

  Points& data() { return _data; }
  const std::string& exmode() const { return _exmode; }
  double flip() const { return _rotdeg; }
  double getRelHz() const { return _integral != 0.0 ? 1.0 / std::abs(_integral) : 1.0; }
  double getTimeBw() const { return _timebw; }

 private:
  bool readJcampRecords(const std::string& text, const std::string& name, const jcampdx::TextOrigin& origin);
  bool refuseConflictMarkers(const std::string& text, const jcampdx::TextOrigin& origin = {});
  bool refuseVarian(int line_number, const std::string& reason);
  void noteVarian(int line_number, const std::string& what, const std::string& line);

  shape_format _format = SHAPE_COMPLEX;
  std::string _datatype;
  std::string _exmode;
  double _timebw = kClearedTimeBw;
  double _rotdeg = kClearedRotDeg;
  double _integral = kClearedIntegral;
  Points _data;
  std::string _read_error;
  std::vector<std::string> _read_warnings;
};

void to_json(json& j, const ShapedPulse& pulse);
void from_json(const json& j, ShapedPulse& pulse);

// Writes the elements separated by "," (used for the reader's error list).
template <typename T>
std::ostream& operator<<(std::ostream& out, const std::list<T>& items) {
  bool first = true;
  for (const T& item : items) {
    if (!first) out << ",";
    out << item;
    first = false;
  }
  return out;
}
