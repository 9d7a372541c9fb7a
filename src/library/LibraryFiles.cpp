#include "library/LibraryFiles.h"

#include "foundation/AtomicFile.h"
#include "foundation/BoundedText.h"
#include "foundation/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace library_files {

// Counts what the serialiser writes, and keeps it when building.
class LibraryFileText::Output : public nlohmann::detail::output_adapter_protocol<char> {
 public:
  explicit Output(bool keep) : _keep(keep) {}
  void write_character(char c) override {
    ++_count;
    if (_keep) _text.push_back(c);
  }
  void write_characters(const char* s, std::size_t length) override {
    _count += length;
    if (_keep) _text.append(s, length);
  }
  size_t count() const { return _count; }
  std::string take() { return std::move(_text); }

 private:
  bool _keep;
  size_t _count = 0;
  std::string _text;
};

struct LibraryFileText::Serializer {
  explicit Serializer(const std::shared_ptr<Output>& output)
      : serializer(output, ' ', nlohmann::json::error_handler_t::replace) {}
  nlohmann::detail::serializer<nlohmann::json> serializer;
};

LibraryFileText::LibraryFileText(Mode mode, Layout layout)
    : _output(std::make_shared<Output>(mode == Mode::Build)),
      _serializer(std::make_unique<Serializer>(_output)),
      _layout(layout) {}

LibraryFileText::~LibraryFileText() = default;

void LibraryFileText::add(const nlohmann::json& record) {
  if (_layout == Layout::Compact) {
    _output->write_character(_records == 0 ? '[' : ',');
    _serializer->serializer.dump(record, false, false, 0);
  } else {
    // As the JSON library indents an array's elements: one level in, one per line.
    _output->write_characters(_records == 0 ? "[\n  " : ",\n  ", 4);
    _serializer->serializer.dump(record, true, false, 2, 2);
  }
  ++_records;
}

void LibraryFileText::addEach(const nlohmann::json& records) {
  for (const nlohmann::json& record : records) add(record);
}

std::string_view LibraryFileText::closing() const {
  if (_records == 0) return "[]";
  return _layout == Layout::Compact ? "]" : "\n]";
}

size_t LibraryFileText::size() const { return _output->count() + closing().size(); }

std::string LibraryFileText::take() {
  const std::string_view end = closing();
  _output->write_characters(end.data(), end.size());
  return _output->take();
}

size_t compactTextBytes(const nlohmann::json& value) {
  auto output = std::make_shared<LibraryFileText::Output>(false);
  LibraryFileText::Serializer counted(output);
  counted.serializer.dump(value, false, false, 0);
  return output->count();
}

SavedLayout layoutWithin(size_t limit, const std::function<void(LibraryFileText&)>& addRecords) {
  LibraryFileText indented(LibraryFileText::Mode::Measure);
  addRecords(indented);
  if (indented.size() <= limit) return {LibraryFileText::Layout::Indented, indented.size()};
  // Indentation alone may take several times the records' own text: a library that
  // reads must still save.
  LibraryFileText compact(LibraryFileText::Mode::Measure, LibraryFileText::Layout::Compact);
  addRecords(compact);
  return {LibraryFileText::Layout::Compact, compact.size()};
}

bool readBoundedFile(const std::string& path, size_t limit, std::string& out, std::string& error) {
  if (path.find('\0') != std::string::npos) {
    error = "file name holds a NUL character";
    return false;
  }
  // Non-blocking open, so a FIFO standing in for a file cannot hang us.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    error = errnoText("unable to open " + bounded_text::QuotedName(path));
    return false;
  }
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) {
    error = errnoText("unable to query " + bounded_text::QuotedName(path));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = bounded_text::QuotedName(path) + " is not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > limit) {
    error = bounded_text::QuotedName(path) + " is larger than " + std::to_string(limit) + " bytes";
    return false;
  }
  std::string text;
  text.reserve(static_cast<size_t>(st.st_size));
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errnoText("unable to read " + bounded_text::QuotedName(path));
      return false;
    }
    if (n == 0) break;
    // The file may grow while we read it.
    if (text.size() + static_cast<size_t>(n) > limit) {
      error = bounded_text::QuotedName(path) + " is larger than " + std::to_string(limit) + " bytes";
      return false;
    }
    text.append(chunk.data(), static_cast<size_t>(n));
  }
  out = std::move(text);
  return true;
}

nlohmann::json parseJson(const std::string& text, int maxDepth) { return json_depth::parse(text, maxDepth); }

bool isRegularFileWithin(const std::string& path, size_t limit) {
  struct stat st;
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         static_cast<unsigned long long>(st.st_size) <= limit;
}

bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error) {
  return atomic_file::replace(path, text, error);
}

bool moveAside(const std::string& path, std::string& newPath, std::string& error) {
  return atomic_file::moveAside(path, ".unreadable", newPath, error);
}

}  // namespace library_files
