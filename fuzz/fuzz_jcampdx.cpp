// libFuzzer target: the JCAMP-DX reader, the record writers and the shaped-pulse
// readers must never crash, hang or exhaust memory on any input.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "foundation/debugx.h"
#include "jcampdx/LdrJson.h"
#include "jcampdx/Ldrset.h"
#include "jcampdx/ParserJcampDx.h"
#include "jcampdx/ShapedPulse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_debug_level = MSG;  // keep the log quiet; the code paths are the same
  const std::string text(reinterpret_cast<const char*>(data), size);

  jcampdx::Ldrset set;
  jcampdx::ParserJcampDx parser;
  parser.loadString(set, text, "fuzz");
  // The writers' cost grows with the points; write small sets only, so the
  // fuzzer spends its time in the readers.
  if (set.npoints() < 10000) {
    std::ostringstream written;
    try {
      written << set;
    } catch (const std::exception&) {
      // a table without its XYDATA/XYPOINTS record is refused by the writer
    }
    nlohmann::json j = set;
    (void)j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  ShapedPulse pulse;
  pulse.readString(text, "fuzz");
  pulse.readStringJcamp("##TITLE=" + text, "fuzz");
  pulse.setDataFormat(ShapedPulse::SHAPE_COMPLEX);
  return 0;
}
