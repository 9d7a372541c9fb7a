// The JCAMP-DX reader on whole files, header included, against strtod over the
// same numbers, per layout of real files: AFFN with X values, fixed columns, PAC,
// SQZ, DIF/DUP with Y-checks, a peak table, a shape's (XY..XY) points, a long
// parameter header and a compound file that gives thousands of warnings, each at
// a realistic size; a small file of many records and warnings; and every file of
// the third-party corpus that a reader takes, against strtod over its own text.
// The goal is a ratio (reader time / strtod time) of at most 2 on every one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "jcampdx/Ldrset.h"
#include "jcampdx/ParserJcampDx.h"
#include "jcampdx/ShapedPulse.h"
#include "ppg_parse_speed.h"

namespace {

// Processor time of this thread: a busy machine delays a run but barely changes it.
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

constexpr int kOrdinates = 200000;  // per spectrum layout
constexpr int kPairs = 100000;      // per (XY..XY) layout
constexpr int kPerLine = 10;
constexpr int kRuns = 11;

// Best of several rounds, the two contenders taking turns in each round, so that a
// busy machine slows both alike; the minimum is the least disturbed measure.
std::pair<double, double> bestMilliseconds(const std::function<void()>& first, const std::function<void()>& second) {
  double best_first = 1e300;
  double best_second = 1e300;
  auto time = [](const std::function<void()>& work) {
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

std::string format(const char* pattern, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

// One table as the reader sees it and the same numbers as plain text for strtod.
struct Layout {
  const char* name;
  std::string jcamp;
  std::string plain;
  size_t numbers = 0;   // in the plain text
  size_t points = 0;    // the reader must store this many
  size_t warnings = 0;  // and give this many warnings
};

std::string header(const std::string& extra) {
  return "##TITLE= bench\n##JCAMP-DX= 5.01\n##DATA TYPE= NMR SPECTRUM\n##ORIGIN= bench\n##OWNER= bench\n" + extra;
}

std::string spectrumHeader(double firstx, double lastx, int npoints) {
  return header("##XUNITS= HZ\n##YUNITS= ARBITRARY UNITS\n##FIRSTX= " + format("%.6f", firstx) +
                "\n##LASTX= " + format("%.6f", lastx) +
                "\n##XFACTOR= 1\n##YFACTOR= 1\n##NPOINTS= " + std::to_string(npoints) + "\n##XYDATA=(X++(Y..Y))\n");
}

// Integer ordinates of a spectrum with fine structure.
std::vector<long> ordinates() {
  std::vector<long> y(kOrdinates);
  for (int i = 0; i < kOrdinates; ++i)
    y[static_cast<size_t>(i)] = std::lround(20000.0 * std::sin(i / 300.0) * std::exp(-i / 80000.0)) + (i * 7919) % 13;
  return y;
}

// A smooth curve whose differences repeat in runs, as in IR and UV spectra.
std::vector<long> smoothOrdinates() {
  std::vector<long> y(kOrdinates);
  for (int i = 0; i < kOrdinates; ++i)
    y[static_cast<size_t>(i)] = std::lround(4000.0 * std::sin(i / 900.0) * std::exp(-i / 300000.0));
  return y;
}

using Text = std::function<std::string(long)>;

// Lines of an (X++(Y..Y)) table: `x` writes an abscissa, `value` one ordinate and
// `gap` what stands before it; `plain` writes the ordinate for strtod.
Layout xyyTable(const char* name, const std::vector<long>& y, double firstx, double step,
                const std::function<std::string(double)>& x, const Text& value, const Text& gap, const Text& plain) {
  Layout layout{name, spectrumHeader(firstx, firstx + step * (kOrdinates - 1), kOrdinates), "", 0, kOrdinates};
  for (int i = 0; i < kOrdinates; i += kPerLine) {
    const std::string abscissa = x(firstx + step * i);
    layout.jcamp += abscissa;
    layout.plain += abscissa;
    for (int k = i; k < std::min(kOrdinates, i + kPerLine); ++k) {
      const long v = y[static_cast<size_t>(k)];
      layout.jcamp += gap(v) + value(v);
      layout.plain += " " + plain(v);
    }
    layout.jcamp += "\n";
    layout.plain += "\n";
    layout.numbers += 1 + static_cast<size_t>(std::min(kPerLine, kOrdinates - i));
  }
  layout.jcamp += "##END=\n";
  return layout;
}

// ASDF pseudo-digits: the first digit of a value becomes a letter.
std::string pseudo(long v, const char* zero, char positive, char negative) {
  const std::string digits = std::to_string(std::labs(v));
  const int first = digits[0] - '0';
  std::string out;
  if (first == 0)
    out = zero;
  else
    out = static_cast<char>((v < 0 ? negative : positive) + first - 1);
  return out + digits.substr(1);
}
std::string sqz(long v) { return pseudo(v, "@", 'A', 'a'); }
std::string dif(long v) { return pseudo(v, "%", 'J', 'j'); }
std::string dup(long count) {
  const std::string digits = std::to_string(count);
  return (digits[0] == '9' ? std::string("s") : std::string(1, static_cast<char>('S' + digits[0] - '1'))) +
         digits.substr(1);
}

// DIF lines with DUP runs; every line after the first begins with the previous
// line's last ordinate as its Y-check, and its X is that ordinate's abscissa.
Layout difDupTable(const std::vector<long>& y) {
  Layout layout{"DIF/DUP, Y-checks", spectrumHeader(0, kOrdinates - 1, kOrdinates), "", 0, kOrdinates};
  int i = 0;
  while (i < kOrdinates) {
    const int check = i == 0 ? 0 : 1;
    const int from = i - check;
    const int to = std::min(kOrdinates, i + kPerLine);
    std::string line = std::to_string(from) + sqz(y[static_cast<size_t>(from)]);
    layout.plain += std::to_string(i);
    for (int k = i; k < to; ++k) layout.plain += " " + std::to_string(y[static_cast<size_t>(k)]);
    layout.plain += "\n";
    layout.numbers += 1 + static_cast<size_t>(to - i);
    for (int k = from + 1; k < to;) {
      const long d = y[static_cast<size_t>(k)] - y[static_cast<size_t>(k - 1)];
      int run = 1;
      while (k + run < to && y[static_cast<size_t>(k + run)] - y[static_cast<size_t>(k + run - 1)] == d) ++run;
      line += dif(d);
      if (run > 1) line += dup(run);
      k += run;
    }
    layout.jcamp += line + "\n";
    i = to;
  }
  // The last line must end in DIF form too, so its last ordinate is checked.
  layout.jcamp += std::to_string(kOrdinates - 1) + sqz(y.back()) + "\n##END=\n";
  return layout;
}

// (XY..XY) pairs, `per_line` on a line, each written by `pair`.
Layout pairTable(const char* name, const char* label, const std::function<std::pair<double, double>(int)>& point,
                 const std::function<std::string(double, double)>& pair, int per_line) {
  const std::string range = "##FIRSTX= " + format("%.6f", point(0).first) +
                            "\n##LASTX= " + format("%.6f", point(kPairs - 1).first) +
                            "\n##NPOINTS= " + std::to_string(kPairs) + "\n";
  Layout layout{name, header(range + "##" + label + "=(XY..XY)\n"), "", 0, kPairs};
  for (int i = 0; i < kPairs; i += per_line) {
    for (int k = i; k < std::min(kPairs, i + per_line); ++k) {
      const auto [x, y] = point(k);
      const std::string text = pair(x, y);
      layout.jcamp += (k == i ? "" : " ") + text;
      std::string plain = text;
      std::replace(plain.begin(), plain.end(), ',', ' ');
      layout.plain += (k == i ? "" : " ") + plain;
      layout.numbers += 2;
    }
    layout.jcamp += "\n";
    layout.plain += "\n";
  }
  layout.jcamp += "##END=\n";
  return layout;
}

// A spectrometer's parameter header (numbers, arrays of numbers, texts and
// strings, "$$" comments) of about 60 kB over a short table: the header is read
// as carefully as the table. Its numbers count among the file's.
Layout longHeader() {
  constexpr int kParameters = 1200;
  constexpr int kTable = 20000;
  Layout layout{"long header", "", "", 0, kTable};
  std::string records;
  for (int i = 0; i < kParameters; ++i) {
    const std::string name = "##$PAR" + std::to_string(i) + "= ";
    switch (i % 4) {
      case 0: {
        const std::string value = format("%.6f", i * 1.37 - 400.0);
        records += name + value + "\n";
        layout.plain += value + "\n";
        ++layout.numbers;
        break;
      }
      case 1: {
        records += name + "(0..7)\n";
        std::string row;
        for (int k = 0; k < 8; ++k) row += (k ? " " : "") + std::to_string((i * 31 + k * 7) % 1000);
        records += row + "\n";
        layout.plain += row + "\n";
        layout.numbers += 8;
        break;
      }
      case 2:
        records += name + "<probe head " + std::to_string(i) + " mm PABBO BB/19F-1H/D Z-GRD>\n";
        break;
      default:
        records += name + std::to_string(i % 97) + " $$ set by the acquisition\n";
        layout.plain += std::to_string(i % 97) + "\n";
        ++layout.numbers;
        break;
    }
  }
  layout.jcamp =
      header(records + "##XUNITS= HZ\n##YUNITS= ARBITRARY UNITS\n##FIRSTX= 0\n##LASTX= " + std::to_string(kTable - 1) +
             "\n##XFACTOR= 1\n##YFACTOR= 1\n##NPOINTS= " + std::to_string(kTable) + "\n##XYDATA=(X++(Y..Y))\n");
  layout.plain += "0 " + std::to_string(kTable - 1) + " 1 1 " + std::to_string(kTable) + "\n";
  layout.numbers += 5;
  const std::vector<long> y = ordinates();
  for (int i = 0; i < kTable; i += kPerLine) {
    std::string row = std::to_string(i);
    for (int k = i; k < i + kPerLine; ++k) row += " " + std::to_string(y[static_cast<size_t>(k)]);
    layout.jcamp += row + "\n";
    layout.plain += row + "\n";
    layout.numbers += 1 + kPerLine;
  }
  layout.jcamp += "##END=\n";
  return layout;
}

// A compound file of 2420 UV spectra of 100 points on ten lines, each line's
// abscissa off from where the table stands: 24,200 warnings, one a line. A
// warning costs no more than reading its line.
Layout manyWarnings() {
  constexpr int kBlocks = 2420;
  constexpr int kPoints = 100;
  Layout layout{"warnings",
                "##TITLE= link\n##JCAMP-DX= 5.01\n##DATA TYPE= LINK\n##ORIGIN= bench\n##OWNER= bench\n"
                "##BLOCKS= 2420\n",
                "2420\n", 1, 0};
  for (int b = 0; b < kBlocks; ++b) {
    std::string block = "##TITLE= spectrum " + std::to_string(b) +
                        "\n##JCAMP-DX= 5.01\n##DATA TYPE= UV/VIS SPECTRUM\n##ORIGIN= bench\n##OWNER= bench\n" +
                        "##BLOCK_ID= " + std::to_string(b + 1) +
                        "\n##FIRSTX= 200\n##LASTX= 299\n##NPOINTS= 100\n##XYDATA=(X++(Y..Y))\n";
    layout.plain += std::to_string(b + 1) + "\n200 299 100\n";
    layout.numbers += 4;
    for (int k = 0; k < kPoints; ++k) {
      // The abscissa counts from 0 where the table says 200.
      const std::string x = k % kPerLine == 0 ? std::to_string(k) : "";
      const std::string y = std::to_string((b * 13 + k * 101) % 5000);
      const std::string end = k % kPerLine == kPerLine - 1 ? "\n" : "";
      block += x + " " + y + end;
      layout.plain += x + " " + y + end;
      layout.numbers += x.empty() ? 1 : 2;
    }
    layout.jcamp += block + "##END=\n";
    layout.points += kPoints;
  }
  layout.jcamp += "##END=\n";
  layout.warnings = kBlocks * kPoints / kPerLine;
  return layout;
}

// A small file of 4 kB: a header of 130 records, every fourth given twice, over a
// table of one ordinate a line whose abscissae are off from where the header puts
// them: 248 warnings in all. A read this small must not pay for its messages more
// than for its lines, nor grow and give back its heap on every read.
Layout smallManyWarnings() {
  constexpr int kRecords = 130;
  constexpr int kLines = 215;
  Layout layout{"small, many warnings", "", "", 0, kLines};
  std::string records;
  for (int i = 0; i < kRecords; ++i) {
    const std::string value = format("%.3f", i * 0.731);
    const std::string record = "##$P" + std::to_string(i) + "= " + value + "\n";
    // The second of a label is a warning.
    const int times = i % 4 == 0 ? 2 : 1;
    for (int k = 0; k < times; ++k) {
      records += record;
      layout.plain += value + "\n";
      ++layout.numbers;
    }
    layout.warnings += static_cast<size_t>(times - 1);
  }
  // The table counts from 0 where the header says 200.
  layout.jcamp = header(records + "##FIRSTX= 200\n##LASTX= " + std::to_string(200 + kLines - 1) +
                        "\n##NPOINTS= " + std::to_string(kLines) + "\n##XYDATA=(X++(Y..Y))\n");
  layout.plain += "200 " + std::to_string(200 + kLines - 1) + " " + std::to_string(kLines) + "\n";
  layout.numbers += 3;
  for (int line = 0; line < kLines; ++line) {
    const std::string row = std::to_string(line) + " " + std::to_string((line * 97) % 900);
    layout.jcamp += row + "\n";
    layout.plain += row + "\n";
    layout.numbers += 2;
    ++layout.warnings;
  }
  layout.jcamp += "##END=\n";
  return layout;
}

// The layouts whose name holds `only` (all for an empty one), built only when wanted.
std::vector<Layout> layouts(const std::string& only) {
  const auto wanted = [&](const char* name) { return std::string(name).find(only) != std::string::npos; };
  const std::vector<long> y = ordinates();
  const std::vector<long> smooth = smoothOrdinates();
  const auto blank = [](long) { return std::string(" "); };
  std::vector<Layout> all;
  const Text integer = [](long v) { return std::to_string(v); };
  const auto whole = [](double x) { return std::to_string(std::lround(x)); };
  // NMR spectrum exported with decimal abscissae and ordinates.
  const Text decimal = [](long v) { return format("%.4f", static_cast<double>(v) / 7.0); };
  if (wanted("AFFN, X values"))
    all.push_back(xyyTable(
        "AFFN, X values", y, 6000.0, -0.0915527, [](double x) { return format("%.6f", x); }, decimal, blank, decimal));
  if (wanted("FIX"))
    all.push_back(xyyTable(
        "FIX", y, 0.0, 1.0, [](double x) { return format("%14.8f", x); }, integer,
        [](long v) { return std::string(14 - std::min<size_t>(13, std::to_string(v).size()), ' '); }, integer));
  if (wanted("PAC"))
    all.push_back(xyyTable(
        "PAC", y, 0.0, 1.0, whole, [](long v) { return std::to_string(std::labs(v)); },
        [](long v) { return std::string(v < 0 ? "-" : "+"); }, integer));
  if (wanted("SQZ"))
    all.push_back(xyyTable(
        "SQZ", y, 0.0, 1.0, whole, sqz, [](long) { return std::string(); }, integer));
  if (wanted("DIF/DUP, Y-checks")) all.push_back(difDupTable(smooth));
  if (wanted("peak table"))
    all.push_back(pairTable(
        "peak table", "PEAK TABLE",
        [](int k) { return std::pair<double, double>(50.0 + k * 0.0451, 1.0 + (k * 7919) % 9999); },
        [](double x, double v) { return format("%.4f", x) + "," + format("%.1f", v); }, 5));
  if (wanted("shape (XY..XY)"))
    all.push_back(pairTable(
        "shape (XY..XY)", "XYPOINTS",
        [](int k) {
          return std::pair<double, double>(100.0 * std::fabs(std::sin(k / 5000.0)), std::fmod(k * 0.37, 360.0));
        },
        [](double x, double v) { return format("%.6e", x) + ", " + format("%.6e", v); }, 1));
  if (wanted("long header")) all.push_back(longHeader());
  if (wanted("warnings")) all.push_back(manyWarnings());
  if (wanted("small, many warnings")) all.push_back(smallManyWarnings());
  return all;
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

// Points of a set and of its neighbour and child blocks.
size_t pointsOf(const jcampdx::Ldrset& set) {
  size_t total = set.npoints();
  for (uint64_t i = 0; i < set.getBlockCount(); ++i) total += pointsOf(*set.getBlock(static_cast<int32_t>(i)));
  if (set.hasChildBlock()) total += pointsOf(*set.getChildBlock(0));
  return total;
}

// Whole file, header included, against strtod over all of its numbers.
double benchLayout(const Layout& layout) {
  size_t stored = 0;
  size_t warnings = 0;
  size_t numbers = 0;
  const auto [reader_ms, strtod_ms] = bestMilliseconds(
      [&] {
        jcampdx::Ldrset set;
        jcampdx::ParserJcampDx parser;
        if (!parser.loadString(set, layout.jcamp, "bench") || !parser.get_errors().empty() ||
            parser.get_warnings().size() != layout.warnings) {
          for (const auto message : parser.get_errors())
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
          for (const auto message : parser.get_warnings())
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
          std::abort();
        }
        stored = pointsOf(set);
        warnings = parser.get_warnings().size();
      },
      [&] { numbers = readPlain(layout.plain).size(); });
  if (stored != layout.points || numbers != layout.numbers) {
    std::fprintf(stderr, "%s: stored %zu of %zu points, strtod read %zu of %zu numbers\n", layout.name, stored,
                 layout.points, numbers, layout.numbers);
    std::abort();
  }
  const double ratio = reader_ms / strtod_ms;
  std::printf("jcampdx %-18s %7zu numbers, %7.1f kB, %5zu warnings; whole file %6.2f ms, strtod %6.2f ms, ratio %.2f\n",
              layout.name, layout.numbers, static_cast<double>(layout.jcamp.size()) / 1024.0, warnings, reader_ms,
              strtod_ms, ratio);
  return ratio;
}

std::string corpusDir() {
  const char* dir = std::getenv("QV_CORPUS_DIR");
  return dir && *dir ? dir : QV_SOURCE_DIR "/../shared/corpus";
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file of the corpus, read by the reader the program takes for it.
struct CorpusFile {
  std::filesystem::path path;
  bool varian;  // a Varian RF shape; else JCAMP-DX text
};

// The JCAMP-DX spectra and shapes and the Varian RF shapes; the pulse programs
// have their own figure.
std::vector<CorpusFile> corpusFiles(const std::string& only) {
  namespace fs = std::filesystem;
  std::vector<CorpusFile> files;
  const std::pair<const char*, bool> folders[] = {{"jcampdx", false}, {"shapes", false}, {"rf", true}};
  for (const auto& [folder, varian] : folders) {
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(fs::path(corpusDir()) / folder, missing))
      if (entry.is_regular_file() && entry.path().filename().string().find(only) != std::string::npos)
        files.push_back({entry.path(), varian});
  }
  std::sort(files.begin(), files.end(), [](const CorpusFile& a, const CorpusFile& b) { return a.path < b.path; });
  return files;
}

// A corpus file against strtod over its own text: every number strtod finds in it.
double benchCorpusFile(const CorpusFile& file) {
  const std::string text = fileText(file.path);
  size_t warnings = 0;
  bool read = false;
  size_t numbers = 0;
  const auto [reader_ms, strtod_ms] = bestMilliseconds(
      [&] {
        if (file.varian) {
          ShapedPulse pulse;
          read = pulse.readStringVarian(text, "bench");
          warnings = pulse.readWarnings().size();
        } else {
          jcampdx::Ldrset set;
          jcampdx::ParserJcampDx parser;
          read = parser.loadString(set, text, "bench");
          warnings = parser.get_warnings().size();
        }
      },
      [&] { numbers = readPlain(text).size(); });
  const double ratio = reader_ms / strtod_ms;
  std::printf(
      "corpus  %-40s %6zu numbers, %6.1f kB, %4zu warnings%s; whole file %6.3f ms, strtod %6.3f ms, ratio %.2f\n",
      (file.path.parent_path().filename() / file.path.filename()).string().c_str(), numbers,
      static_cast<double>(text.size()) / 1024.0, warnings, read ? "" : ", refused", reader_ms, strtod_ms, ratio);
  return ratio;
}

}  // namespace

// bench_readers [NAME]: every layout, or only those whose name holds NAME (for a profiler).
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  double worst = 0.0;
  for (const Layout& layout : layouts(only)) worst = std::max(worst, benchLayout(layout));
  const std::vector<CorpusFile> files = corpusFiles(only);
  if (files.empty() && only.empty())
    std::printf("corpus: none found at %s (QV_CORPUS_DIR names another)\n", corpusDir().c_str());
  double worst_corpus = 0.0;
  for (const CorpusFile& file : files) worst_corpus = std::max(worst_corpus, benchCorpusFile(file));
  if (!files.empty()) std::printf("corpus ratio: %.2f (whole file, worst corpus file; goal at most 2)\n", worst_corpus);
  worst = std::max(worst, worst_corpus);
  if (!only.empty()) return 0;
  // The pulse-program parser's figure (time per kB of program text) joins here.
  std::printf("ppg parse ratio (ms per kB / 0.5): %.3f\n", ppg_bench::parseMillisecondsPerKb() / 0.5);
  std::printf("ratio: %.2f (whole file, worst layout; goal at most 2)\n", worst);
  return 0;
}
