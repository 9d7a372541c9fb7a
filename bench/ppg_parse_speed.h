#pragma once
// Pulse-program parsing speed: milliseconds per kB of program text, best of
// several runs, for a program made of the constructs real programs use most.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "foundation/debugx.h"
#include "sequence/Bseq.h"

namespace ppg_bench {

inline double cpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Blocks of labelled loops with pulses, delays with side effects, relations and
// comments; about 200 bytes each.
inline std::string benchProgram(int blocks) {
  std::string text = ";bench program\n\"d11=30m\"\n1 ze\n";
  for (int b = 0; b < blocks; ++b) {
    const std::string label = std::to_string(b + 10);
    text += label +
            " d11 pl1:f1 ; loop start\n"
            "  \"d2=d1*2+p1/3\"\n"
            "  d2 gron1*0.5\n"
            "  10u groff\n"
            "  (p1 ph1):f1\n"
            "  (center (p2 ph2):f1 (d3 p1 ph1):f1 )\n"
            "  4u\n"
            "  lo to " +
            label + " times 2\n";
  }
  text += "exit\nph1=0 2 2 0 1 3 3 1\nph2=0 0 1 1 2 2 3 3\n";
  return text;
}

// Milliseconds per kB of program text.
inline double parseMillisecondsPerKb() {
  const std::string text = benchProgram(1000);
  const DebugLevel saved = g_debug_level;
  g_debug_level = ERROR;
  double best = 1e300;
  for (int run = 0; run < 10; ++run) {
    ppg::Bseq seq;
    const double start = cpuMilliseconds();
    seq.parseString(text, "bench");
    best = std::min(best, cpuMilliseconds() - start);
  }
  g_debug_level = saved;
  const double kb = static_cast<double>(text.size()) / 1024.0;
  std::printf("ppg: %.1f kB parsed in %.2f ms: %.4f ms per kB (goal under 0.5)\n", kb, best, best / kb);
  return best / kb;
}

}  // namespace ppg_bench
