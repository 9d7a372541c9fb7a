// Memory an import of a long pulse program takes, stage by stage: the peak
// resident size each stage adds, as a multiple of the file's size.
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/debugx.h"
#include "library/ImportOffer.h"
#include "library/LibraryFiles.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "sequence/Bseq.h"

namespace {

size_t statusBytes(const char* wanted) {
  std::ifstream status("/proc/self/status");
  std::string key;
  size_t kilobytes = 0;
  while (status >> key)
    if (key == wanted && status >> kilobytes) return kilobytes << 10;
  return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Runs a stage; prints how far its peak rose above the resident size before it.
void stage(const char* name, size_t file_bytes, const std::function<void()>& run) {
  malloc_trim(0);
  resetPeak();
  const size_t before = statusBytes("VmRSS:");
  run();
  const size_t peak = statusBytes("VmHWM:");
  const size_t grown = peak > before ? peak - before : 0;
  std::printf("%-34s peak +%6.1f MB (%5.1fx the file)\n", name, grown / 1048576.0,
              static_cast<double>(grown) / static_cast<double>(file_bytes));
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 300000;
  const std::string path = argc > 2 ? argv[2] : "/tmp/bench_import_memory.ppg";
  {
    std::ofstream out(path, std::ios::binary);
    out << ";three hundred thousand lines\n1 ze\n";
    for (int line = 0; line < lines; ++line) out << (line % 2 ? "  d1\n" : "  p1\n");
    out << "exit\n";
  }
  g_debug_level = ERROR;
  ppg::registerSequenceKind();
  std::string text;
  std::string error;
  library_files::readBoundedFile(path, size_t(16) << 20, text, error);
  const size_t file_bytes = text.size();
  std::printf("program: %d lines, %.2f MB\n", lines, file_bytes / 1048576.0);
  ObjectLibrary library;
  stage("read", file_bytes, [&] {
    std::string again;
    library_files::readBoundedFile(path, size_t(16) << 20, again, error);
  });
  stage("parse (Sequence::fromProgramText)", file_bytes,
        [&] { const std::unique_ptr<Sequence> seq = Sequence::fromProgramText(text, "long.ppg"); });
  stage("check (Sequence::checkProgramText)", file_bytes,
        [&] { const std::optional<std::string> failure = Sequence::checkProgramText(text, "long.ppg"); });
  stage("record lines (string_to_jsonarray)", file_bytes, [&] { const json lines = string_to_jsonarray(text); });
  stage("record dumped", file_bytes, [&] {
    const json record{{"ppg", string_to_jsonarray(text)}};
    const std::string dumped = dump_json(record);
  });
  stage("offerImportFile", file_bytes, [&] { const ImportOffer offer = offerImportFile(library, path); });
  stage("offer + dumped record", file_bytes, [&] {
    const ImportOffer offer = offerImportFile(library, path);
    const std::string dumped = dump_json(offer.record);
  });
  const std::string library_path = path + ".library.json";
  std::ofstream(library_path) << "[]";
  library.AddLibraryFile(library_path, "User", true);
  std::string dumped;
  {
    const ImportOffer offer = offerImportFile(library, path);
    dumped = dump_json(offer.record);
  }
  stage("name answered (ImportObject)", file_bytes, [&] {
    std::string name = "long.ppg";
    library.ImportObject(dumped, name);
  });
  std::remove(library_path.c_str());
  std::remove(path.c_str());
  return 0;
}
