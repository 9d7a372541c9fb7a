#include "library/PreprocessorIncludes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "foundation/BoundedText.h"
#include "library/LibraryFiles.h"

namespace fs = std::filesystem;

namespace {

// Symbolic links resolved as far as the path exists, the rest taken by its spelling.
fs::path resolved(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : canonical;
}

bool insideAny(const fs::path& path, const std::vector<fs::path>& roots) {
  for (const fs::path& root : roots) {
    const fs::path relative = path.lexically_relative(root);
    if (!relative.empty() && *relative.begin() != "..") return true;
  }
  return false;
}

std::vector<fs::path> rootsOf(const IncludeFolders& folders) {
  std::vector<fs::path> roots{resolved(fs::absolute(folders.own))};
  for (const std::string& folder : folders.search) roots.push_back(resolved(fs::absolute(folder)));
  return roots;
}

std::string placeText(const std::string& file, long line) {
  return (file.empty() ? std::string() : file + " ") + "line " + std::to_string(line) + ": ";
}

// In double quotes as an #include writes it; a control character shows escaped, as JSON text.
std::string quotedName(const std::string& name) {
  if (bounded_text::NeedsEscaping(name)) return bounded_text::QuotedName(name);
  return "\"" + bounded_text::Capped(name) + "\"";
}

constexpr std::string_view kOutside = ", which lies outside the program's folder and its include folders";

size_t skipBlanksAndComments(std::string_view line, size_t pos) {
  for (;;) {
    while (pos < line.size() &&
           (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r' || line[pos] == '\f' || line[pos] == '\v'))
      ++pos;
    if (line.substr(pos, 2) != "/*") return pos;
    const size_t end = line.find("*/", pos + 2);
    if (end == std::string_view::npos) return line.size();
    pos = end + 2;
  }
}

struct IncludeDirective {
  bool angled = false;
  std::string name;
};

// An include-like directive with a written-out name ("..." or <...>), else false.
// Names built by macros are left to the check of the preprocessor's output.
bool parseInclude(std::string_view line, IncludeDirective& directive) {
  size_t pos = skipBlanksAndComments(line, 0);
  if (line.substr(pos, 1) == "#")
    pos += 1;
  else if (line.substr(pos, 2) == "%:")
    pos += 2;
  else
    return false;
  pos = skipBlanksAndComments(line, pos);
  size_t end = pos;
  while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
  const std::string_view keyword = line.substr(pos, end - pos);
  if (keyword != "include" && keyword != "include_next" && keyword != "import" && keyword != "embed") return false;
  pos = skipBlanksAndComments(line, end);
  if (pos >= line.size() || (line[pos] != '"' && line[pos] != '<')) return false;
  directive.angled = line[pos] == '<';
  const size_t close = line.find(directive.angled ? '>' : '"', pos + 1);
  if (close == std::string_view::npos) return false;
  directive.name = std::string(line.substr(pos + 1, close - pos - 1));
  return !directive.name.empty();
}

// Calls visit(line number, logical line) with backslash-continued lines joined.
template <typename Visit>
bool forEachLogicalLine(const std::string& text, Visit visit) {
  std::string logical;
  long first_line = 1;
  long line_number = 0;
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    ++line_number;
    std::string_view physical(text.data() + begin, end - begin);
    if (logical.empty()) first_line = line_number;
    const bool continued = !physical.empty() && physical.back() == '\\';
    logical.append(physical.substr(0, physical.size() - (continued ? 1 : 0)));
    if (!continued) {
      if (!visit(first_line, std::string_view(logical))) return false;
      logical.clear();
    }
    begin = end + 1;
  }
  return logical.empty() || visit(first_line, std::string_view(logical));
}

class IncludeScan {
 public:
  IncludeScan(const IncludeFolders& folders, size_t maxFileBytes)
      : _roots(rootsOf(folders)), _max_file_bytes(maxFileBytes) {
    for (const std::string& folder : folders.search) _search.push_back(fs::absolute(folder));
  }

  // The refusal for text (found in dir, shown as `where`), or "".
  std::string scan(const std::string& text, const fs::path& dir, const std::string& where) {
    std::string refusal;
    forEachLogicalLine(text, [&](long line, std::string_view logical) {
      IncludeDirective directive;
      if (parseInclude(logical, directive)) refusal = check(directive, dir, placeText(where, line));
      return refusal.empty();
    });
    return refusal;
  }

 private:
  std::string check(const IncludeDirective& directive, const fs::path& dir, const std::string& place) {
    if (directive.name.front() == '/')
      return place + "includes " + quotedName(directive.name) + std::string(kOutside) + " (an absolute name)";
    std::vector<fs::path> candidates;
    if (!directive.angled) candidates.push_back(dir / directive.name);
    for (const fs::path& folder : _search) candidates.push_back(folder / directive.name);
    for (const fs::path& candidate : candidates) {
      const fs::path real = resolved(candidate);
      if (!insideAny(real, _roots)) return place + "includes " + quotedName(directive.name) + std::string(kOutside);
      std::error_code ec;
      const fs::file_status status = fs::status(candidate, ec);
      if (ec || !fs::exists(status)) continue;
      if (!fs::is_regular_file(status))
        return place + "includes " + quotedName(directive.name) + ", which is not a file";
      if (!_visited.insert(real.string()).second) return "";
      std::string text;
      std::string error;
      if (!library_files::readBoundedFile(real.string(), _max_file_bytes, text, error))
        return place + "includes " + quotedName(directive.name) + ": " + error;
      return scan(text, real.parent_path(), real.filename().string());
    }
    return "";  // not found: the preprocessor says so
  }

  std::vector<fs::path> _roots;
  std::vector<fs::path> _search;
  size_t _max_file_bytes;
  std::set<std::string> _visited;
};

// A line marker: # <line> "<file>" <flags>; false for any other line.
struct LineMarker {
  long line = 0;
  std::string file;
  bool enters = false;  // flag 1: the start of an included file
};

bool parseMarker(std::string_view text, LineMarker& marker) {
  if (text.substr(0, 2) != "# " || text.size() < 3 || !std::isdigit(static_cast<unsigned char>(text[2]))) return false;
  size_t pos = 2;
  marker.line = 0;
  while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
    marker.line = std::min(marker.line * 10 + (text[pos++] - '0'), 1'000'000'000L);
  if (text.substr(pos, 2) != " \"") return false;
  marker.file.clear();
  for (pos += 2; pos < text.size() && text[pos] != '"'; ++pos) {
    if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
    marker.file += text[pos];
  }
  const std::string_view flags = pos < text.size() ? text.substr(pos + 1) : std::string_view();
  marker.enters = flags.find(" 1") == 0;
  return true;
}

}  // namespace

std::string checkIncludes(const std::string& text, const IncludeFolders& folders, size_t maxFileBytes) {
  IncludeScan scan(folders, maxFileBytes);
  return scan.scan(text, fs::absolute(folders.own), "");
}

std::string checkEnteredFiles(const std::string& output, const IncludeFolders& folders) {
  const std::vector<fs::path> roots = rootsOf(folders);
  const fs::path own = fs::absolute(folders.own);
  std::string file;  // where the next output line comes from
  long line = 1;
  size_t begin = 0;
  while (begin < output.size()) {
    const size_t end = std::min(output.find('\n', begin), output.size());
    LineMarker marker;
    if (!parseMarker(std::string_view(output.data() + begin, end - begin), marker)) {
      ++line;
    } else {
      if (marker.enters) {
        // Names cpp made up itself, like <built-in>, never enter with flag 1.
        const fs::path entered = fs::path(marker.file).is_absolute() ? fs::path(marker.file) : own / marker.file;
        if (!insideAny(resolved(entered), roots))
          return placeText(file == "<stdin>" ? std::string() : file, line) + "includes " + quotedName(marker.file) +
                 std::string(kOutside);
      }
      file = marker.file;
      line = marker.line;
    }
    begin = end + 1;
  }
  return "";
}
