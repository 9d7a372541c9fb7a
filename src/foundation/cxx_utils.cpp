#include "foundation/cxx_utils.h"

#include <errno.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <fstream>

#include <cmath>
#include <exception>
#include <iostream>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "foundation/BoundedText.h"
#include "foundation/ProcessRunner.h"
#include "foundation/debugx.h"

bool isApprox(double a, double b) { return std::fabs(a - b) < 20 * std::numeric_limits<double>::epsilon(); }

std::string complex_string(const std::complex<double>& z) {
  const double re = z.real();
  const double im = z.imag();
  if (isApprox(re, 0) && isApprox(im, 0)) return "0";
  if (isApprox(im, 0)) return fmt("%g", re);
  if (isApprox(re, 0)) return im == 1 ? std::string("i") : fmt("(%g*i)", im);
  return fmt("(%g %c %g*i)", re, im < 0 ? '-' : '+', std::fabs(im));
}

double x_stod(const std::string& text) {
  try {
    // strtod-based std::stod follows the C locale, which the program never changes.
    return std::stod(text);
  } catch (const std::exception& ex) {
    std::cerr << "x_stod, ex:" << ex.what() << "\n";
    throw;
  }
}

namespace {

void warn_unreadable(const char* what, const std::string& path) {
  QVLOG(WARN, what, bounded_text::QuotedName(path), "\n");
}

// Appends the rest of the stream; false when a read fails before the end.
template <typename Container>
bool read_to_end(std::ifstream& in, Container& out) {
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    out.insert(out.end(), chunk, chunk + in.gcount());
    if (in.eof()) break;
  }
  return !in.bad();
}

// Only regular files are read: opening a FIFO would block, and pipes, sockets,
// devices and directories cannot be read as a whole file.
bool refuse_special_file(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
  warn_unreadable("unable to read ", path);
  return true;
}

template <typename Byte>
bool read_bytes(const std::string& path, std::vector<Byte>& out) {
  if (refuse_special_file(path)) return false;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) {
    warn_unreadable("unable to open ", path);
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0 || !in) {
    warn_unreadable("unable to seek in ", path);
    return false;
  }
  std::vector<char> bytes;
  bytes.reserve(static_cast<size_t>(size));
  if (!read_to_end(in, bytes)) {
    warn_unreadable("unable to read ", path);
    return false;
  }
  out.assign(bytes.begin(), bytes.end());
  return true;
}

bool stat_mode(const std::string& path, mode_t& mode) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  mode = st.st_mode;
  return true;
}

}  // namespace

bool readFileBytes(const std::string& path, std::vector<char>& out) { return read_bytes(path, out); }

bool readFileBytes(const std::string& path, std::vector<unsigned char>& out) { return read_bytes(path, out); }

bool readFileString(const std::string& path, std::string& out) {
  bool too_large = false;
  return readFileStringWithin(path, std::numeric_limits<size_t>::max(), out, too_large);
}

bool readFileStringWithin(const std::string& path, size_t limit, std::string& out, bool& too_large) {
  too_large = false;
  if (refuse_special_file(path)) return false;
  std::ifstream in(path);
  if (!in.is_open()) {
    warn_unreadable("unable to open ", path);
    return false;
  }
  std::string text;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    const auto count = static_cast<size_t>(in.gcount());
    // Checked as it is read: the file may grow meanwhile.
    if (count > limit - text.size()) {
      too_large = true;
      return false;
    }
    text.append(chunk, count);
    if (in.eof()) break;
  }
  if (in.bad()) {
    warn_unreadable("unable to read ", path);
    return false;
  }
  out = std::move(text);
  return true;
}

bool is_regular_file(const std::string& path) {
  mode_t mode;
  return stat_mode(path, mode) && S_ISREG(mode);
}

bool is_directory(const std::string& path) {
  mode_t mode;
  return stat_mode(path, mode) && S_ISDIR(mode);
}

std::vector<std::string> cxx_glob(const std::string& pattern) {
  glob_t matches{};
  ::glob(pattern.c_str(), 0, nullptr, &matches);
  std::vector<std::string> result;
  result.reserve(matches.gl_pathc);
  for (size_t i = 0; i < matches.gl_pathc; ++i) result.emplace_back(matches.gl_pathv[i]);
  ::globfree(&matches);
  return result;
}

std::string cxx_exec_argv(const std::vector<std::string>& argv) {
  if (argv.empty()) throw std::runtime_error("cxx_exec_argv: no program given");
  std::string joined;
  for (const auto& arg : argv) joined += (joined.empty() ? "" : " ") + arg;
  QVLOG(INFO, "exec: ", bounded_text::Capped(joined), "\n");
  ProcessResult result = runProgram(argv, std::numeric_limits<size_t>::max());
  if (!result.started) throw std::runtime_error("cannot run '" + argv[0] + "' (fork and execv): " + result.error);
  return std::move(result.output);
}

std::string cxx_basename(std::string path) {
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto sep = std::find_if(path.rbegin(), path.rend(), MatchSep());
  if (sep == path.rend()) return path;
  return std::string(sep.base(), path.end());
}

std::string cxx_basename(const char* path) { return cxx_basename(std::string(path)); }

std::string cxx_dirname(std::string path) {
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path.find('/') == std::string::npos) return std::string();
  while (path.size() > 1 && path.back() != '/') path.pop_back();
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool mkpath(const std::string& path, mode_t mode) {
  if (::mkdir(path.c_str(), mode) == 0) return true;
  if (errno == EEXIST) return is_directory(path);
  if (errno != ENOENT) return false;
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  if (!mkpath(path.substr(0, slash), mode)) return false;
  // A trailing "/" names the parent just made, so EEXIST is success here too.
  if (::mkdir(path.c_str(), mode) == 0) return true;
  return errno == EEXIST && is_directory(path);
}

void fs_sync() {}
