// Telling JCAMP-DX spectra, JCAMP-DX shapes and Varian RF files apart by content.
#include "FileKinds.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string_view>
#include <vector>

namespace corpus {

namespace {

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = std::min(text.find_first_of("\r\n", begin), text.size());
    lines.push_back(text.substr(begin, end - begin));
    if (end == text.size()) break;
    begin = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
  }
  return lines;
}

std::string_view trimmedLeft(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

// Conflict markers say nothing about the kind of the text around them.
bool isConflictMarker(std::string_view line) {
  for (const char* marker : {"<<<<<<<", ">>>>>>>", "=======", "|||||||"})
    if (line.substr(0, 7) == marker) return true;
  return false;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

size_t leadingNumbers(std::string_view line) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string text(line);
  const char* p = text.c_str();
  size_t count = 0;
  while (true) {
    char* end = nullptr;
    strtod_l(p, &end, c_locale);
    if (end == p) return count;
    ++count;
    p = end;
  }
}

bool isVarianRf(const std::vector<std::string_view>& lines) {
  size_t rows = 0;
  for (const std::string_view raw : lines) {
    const std::string_view line = trimmedLeft(raw);
    if (line.empty() || line[0] == '#' || isConflictMarker(line)) continue;
    if (leadingNumbers(line) < 2) return false;
    ++rows;
  }
  return rows > 0;
}

}  // namespace

FileKind classify(const std::string& text) {
  std::string_view body = text;
  if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
  const std::vector<std::string_view> lines = linesOf(body);
  const auto first = std::find_if(lines.begin(), lines.end(), [](std::string_view line) {
    const std::string_view trimmed = trimmedLeft(line);
    return !trimmed.empty() && !isConflictMarker(trimmed);
  });
  if (first == lines.end()) return FileKind::Other;
  if (trimmedLeft(*first).substr(0, 2) == "##") {
    const std::string low = lowered(body);
    const bool shape = low.find("##$shape") != std::string::npos || low.find("shape data") != std::string::npos;
    return shape ? FileKind::JcampShape : FileKind::JcampSpectrum;
  }
  if (isVarianRf(lines)) return FileKind::VarianRf;
  // Pulse-program sources are told apart here once the report reads them.
  return FileKind::Other;
}

const char* kindName(FileKind kind) {
  switch (kind) {
    case FileKind::JcampSpectrum:
      return "JCAMP-DX";
    case FileKind::JcampShape:
      return "shape";
    case FileKind::VarianRf:
      return "RF";
    case FileKind::PulseProgram:
      return "pulse program";
    case FileKind::Other:
      return "other";
  }
  return "?";
}

}  // namespace corpus
