// Pulse-program text as records and files carry it: scanning, parsing and
// compiling must end in a timeline or an exception, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "foundation/debugx.h"
#include "sequence/Bseq.h"
#include "sim/Simulation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  g_debug_level = ERROR;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.find('\0') != std::string::npos) text.resize(text.find('\0'));
  ppg::Bseq seq;
  try {
    seq.parseString(text, "fuzz");
  } catch (const std::exception&) {
    return 0;
  }
  try {
    Simulation sim(1);
    seq.compile(sim);
  } catch (const std::exception&) {}
  return 0;
}
