// Reading JCAMP-DX spectra and pulse shapes through the program's own readers.
#include "ShapeOutcomes.h"

#include <cstdint>

#include "jcampdx/Ldrset.h"
#include "jcampdx/ParserJcampDx.h"
#include "jcampdx/ShapedPulse.h"

namespace corpus {

namespace {

// Points of a set and of all its neighbour and child blocks.
uint64_t pointsOf(const jcampdx::Ldrset& set) {
  uint64_t total = set.npoints();
  for (uint64_t i = 0; i < set.getBlockCount(); ++i) total += pointsOf(*set.getBlock(static_cast<int32_t>(i)));
  if (set.hasChildBlock()) total += pointsOf(*set.getChildBlock(0));  // it counts its own neighbours
  return total;
}

std::string counted(uint64_t n, const char* what) { return std::to_string(n) + " " + what; }

}  // namespace

Outcome readJcampSpectrum(const std::string& path) {
  jcampdx::Ldrset set;
  jcampdx::ParserJcampDx parser;
  const bool ok = parser.loadFile(set, path);
  if (!ok || !parser.get_errors().empty())
    return failure(parser.get_errors().empty() ? std::string() : std::string(parser.get_errors().front()));
  return {Status::Loaded,
          counted(pointsOf(set), "points") + ", " + counted(parser.ychecks_compared(), "Y-checks verified") + ", " +
              counted(parser.get_warnings().size(), "warnings"),
          ""};
}

Outcome readShapeFile(const std::string& path) {
  ShapedPulse pulse;
  if (!pulse.readFile(path)) return failure(pulse.readError());
  return {Status::Loaded, counted(static_cast<uint64_t>(pulse.data().size()), "points"), ""};
}

}  // namespace corpus
