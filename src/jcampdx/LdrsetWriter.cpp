// JCAMP-DX text of whole blocks, as the pulse-program dump writes its variables.
#include "jcampdx/Ldrset.h"

namespace jcampdx {

namespace {

void writeYTable(std::ostream& out, const Ldrset& set) {
  const std::vector<double>& ydata = set.getYdata();
  out << "##XYDATA=(X++(Y..Y))\n";
  const std::string& comment = set.getLdr("XYDATA").comment();
  if (!comment.empty()) out << "$$ " << comment << "\n";
  out.precision(13);
  const double firstx = set.getFirstX();
  const double step = ydata.size() > 1 ? (set.getLastX() - firstx) / static_cast<double>(ydata.size() - 1) : 0.0;
  double x = firstx;
  for (double y : ydata) {
    out << x << " " << y << "\n";
    x += step;
  }
}

void writeXYTable(std::ostream& out, const Ldrset& set) {
  out << "##XYPOINTS=(XY..XY)\n";
  const std::string& comment = set.getLdr("XYPOINTS").comment();
  if (!comment.empty()) out << "$$ " << comment << "\n";
  out.precision(13);
  for (const auto& point : set.getXYdata()) out << point.real() << ", " << point.imag() << "\n";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Ldrset& set) {
  for (const Label& label : set.getLabels()) {
    if (label == "XYPOINTS" || label == "XYDATA") continue;
    if (label == "END") {
      if (!set.getYdata().empty()) writeYTable(out, set);
      if (!set.getXYdata().empty()) writeXYTable(out, set);
      if (set.hasChildBlock()) out << *set.getChildBlock(0);
    }
    out << set.getLdr(label) << "\n";
  }
  for (uint64_t i = 0; i < set.getBlockCount(); ++i) out << *set.getBlock(static_cast<int32_t>(i));
  return out;
}

}  // namespace jcampdx
