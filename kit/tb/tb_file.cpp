#include "tb_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tb_system.h"

namespace tb {

namespace {

class StdioFile final : public TBFile {
 public:
  explicit StdioFile(std::FILE* file) : file_(file) {}
  ~StdioFile() override { std::fclose(file_); }
  long Size() override {
    const long pos = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    const long size = std::ftell(file_);
    std::fseek(file_, pos, SEEK_SET);
    return size;
  }
  size_t Read(void* buf, size_t elem_size, size_t count) override { return std::fread(buf, elem_size, count, file_); }

 private:
  std::FILE* file_;
};

}  // namespace

std::string TBFile::ResolvePath(const char* filename) {
  if (!filename) return {};
  if (filename[0] == '/') return filename;
  return TBSystem::GetRoot() + filename;
}

std::unique_ptr<TBFile> TBFile::Open(const char* filename, TBFileMode mode) {
  if (!filename || !*filename || mode != MODE_READ) return nullptr;
  const std::string path = ResolvePath(filename);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error))  // directories open but cannot be read
    return nullptr;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  return std::make_unique<StdioFile>(file);
}

bool TBFile::ReadAll(std::string& out) {
  const long size = Size();
  if (size < 0) return false;
  out.resize(static_cast<size_t>(size));
  return Read(out.data(), 1, out.size()) == out.size();
}

}  // namespace tb
