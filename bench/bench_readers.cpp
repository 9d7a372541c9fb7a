// Readers of user files against the plainest way to read the same content.
// JCAMP-DX: the reader on an (X++(Y..Y)) table of free-format numbers against
// strtod over the same numbers as plain text; the goal is a ratio under 2.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "jcampdx/Ldrset.h"
#include "jcampdx/ParserJcampDx.h"
#include "ppg_parse_speed.h"

namespace {

// Processor time of this thread: a busy machine delays a run but barely changes it.
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

constexpr int kPoints = 200000;
constexpr int kPerLine = 10;
constexpr int kRuns = 15;

// Best of several rounds, the two contenders taking turns in each round, so that a
// busy machine slows both alike; the minimum is the least disturbed measure.
template <typename A, typename B>
std::pair<double, double> bestMilliseconds(A&& first, B&& second) {
  double best_first = 1e300;
  double best_second = 1e300;
  auto time = [](auto&& work) {
    const double start = threadMilliseconds();
    work();
    return threadMilliseconds() - start;
  };
  for (int run = 0; run < kRuns; ++run) {
    best_first = std::min(best_first, time(first));
    best_second = std::min(best_second, time(second));
  }
  return {best_first, best_second};
}

std::vector<long> ordinates() {
  std::vector<long> y(kPoints);
  for (int i = 0; i < kPoints; ++i)
    y[static_cast<size_t>(i)] = std::lround(20000.0 * std::sin(i / 300.0) * std::exp(-i / 80000.0)) + (i * 7919) % 13;
  return y;
}

// The table's lines, each an abscissa and kPerLine ordinates, as free-format numbers.
std::string tableLines(const std::vector<long>& y) {
  std::string text;
  for (int i = 0; i < kPoints; i += kPerLine) {
    text += std::to_string(i);
    for (int k = i; k < std::min(kPoints, i + kPerLine); ++k) text += " " + std::to_string(y[static_cast<size_t>(k)]);
    text += "\n";
  }
  return text;
}

std::string jcampText(const std::string& table) {
  return "##TITLE= bench\n##JCAMP-DX= 5.01\n##DATA TYPE= NMR SPECTRUM\n##ORIGIN= bench\n##OWNER= bench\n"
         "##FIRSTX= 0\n##LASTX= " +
         std::to_string(kPoints - 1) + "\n##NPOINTS= " + std::to_string(kPoints) + "\n##XYDATA=(X++(Y..Y))\n" + table +
         "##END=\n";
}

// The numbers into a fresh vector, as the reader fills a fresh record set.
std::vector<double> readPlain(const std::string& text) {
  std::vector<double> out;
  const char* p = text.c_str();
  while (*p) {
    char* end = nullptr;
    const double value = std::strtod(p, &end);
    if (end == p) {
      ++p;
      continue;
    }
    out.push_back(value);
    p = end;
  }
  return out;
}

double benchJcampdx() {
  const std::string table = tableLines(ordinates());
  const std::string jcamp = jcampText(table);
  size_t read = 0;
  size_t numbers = 0;
  const auto [reader_ms, strtod_ms] = bestMilliseconds(
      [&] {
        jcampdx::Ldrset set;
        jcampdx::ParserJcampDx parser;
        if (!parser.loadString(set, jcamp, "bench") || !parser.get_errors().empty()) std::abort();
        read = set.npoints();
      },
      [&] { numbers = readPlain(table).size(); });
  if (read != static_cast<size_t>(kPoints) || numbers != static_cast<size_t>(kPoints + kPoints / kPerLine))
    std::abort();
  std::printf("jcampdx: %d points, %.1f kB; reader %.2f ms, strtod %.2f ms\n", kPoints,
              static_cast<double>(jcamp.size()) / 1024.0, reader_ms, strtod_ms);
  return reader_ms / strtod_ms;
}

}  // namespace

int main() {
  // The pulse-program parser's figure (time per kB of program text) joins here.
  const double jcampdx_ratio = benchJcampdx();
  std::printf("ppg parse ratio (ms per kB / 0.5): %.3f\n", ppg_bench::parseMillisecondsPerKb() / 0.5);
  std::printf("ratio: %.2f\n", jcampdx_ratio);
  return 0;
}
