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

namespace {

constexpr char kRecordEnd[] = "\033[m\n";

// The records of `text` that ended their line, without the end.
std::vector<std::string> Records(const std::string& text) {
  std::vector<std::string> records;
  const std::string end = kRecordEnd;
  for (size_t start = 0, stop; (stop = text.find(end, start)) != std::string::npos; start = stop + end.size())
    records.push_back(text.substr(start, stop - start));
  return records;
}

}  // namespace

bool LogCapture::Has(const std::string& level, const std::string& message) {
  for (const std::string& record : Records(Text())) {
    const size_t level_at = record.find(level + ":");
    const size_t space = record.find(' ', level_at);
    if (level_at != std::string::npos && level_at < 8 && space != std::string::npos &&
        record.compare(space + 1, message.size(), message) == 0)
      return true;
  }
  return false;
}

std::vector<std::string> LogCapture::Messages() {
  std::vector<std::string> messages;
  for (const std::string& record : Records(Text())) {
    // "<colour>LEVEL:<place> <message>"; the place holds no space.
    const size_t space = record.find(' ', record.find(':'));
    messages.push_back(space == std::string::npos ? record : record.substr(space + 1));
  }
  return messages;
}

bool LogCapture::EveryMessageIsOneLine() {
  for (const std::string& message : Messages())
    for (const char c : message)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

bool LogCapture::Logged(const std::string& entry) {
  for (const char* level : {"MSG", "ERROR", "WARN", "INFO", "INFO2"})
    if (entry.rfind(std::string(level) + ":", 0) == 0) return Has(level, entry.substr(std::string(level).size() + 1));
  return Contains(entry);
}

}  // namespace testsupport
