#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace testsupport {

LogCapture::LogCapture() { testing::internal::CaptureStdout(); }

LogCapture::~LogCapture() { Text(); }

const std::string& LogCapture::Text() {
  if (!done_) {
    std::fflush(stdout);
    text_ = testing::internal::GetCapturedStdout();
    done_ = true;
  }
  return text_;
}

int CountOf(const std::string& text, const std::string& piece) {
  int count = 0;
  if (piece.empty()) return 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
  return count;
}

int LogCapture::CountOf(const std::string& piece) { return testsupport::CountOf(Text(), piece); }

bool LogCapture::Has(const std::string& level, const std::string& message) {
  const std::string& text = Text();
  const std::string end = "\033[m\n";
  for (size_t start = 0, stop; (stop = text.find(end, start)) != std::string::npos; start = stop + end.size()) {
    const std::string record = text.substr(start, stop - start);
    const size_t level_at = record.find(level + ":");
    const size_t space = record.find(' ', level_at);
    if (level_at != std::string::npos && level_at < 8 && space != std::string::npos &&
        record.compare(space + 1, message.size(), message) == 0)
      return true;
  }
  return false;
}

bool LogCapture::Logged(const std::string& entry) {
  for (const char* level : {"MSG", "ERROR", "WARN", "INFO", "INFO2"})
    if (entry.rfind(std::string(level) + ":", 0) == 0) return Has(level, entry.substr(std::string(level).size() + 1));
  return Contains(entry);
}

}  // namespace testsupport
