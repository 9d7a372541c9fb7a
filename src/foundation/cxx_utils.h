#pragma once
// printf-style formatting into a string of any length, small number helpers, and
// the file, path and process utilities.
#include <cassert>
#include <complex>
#include <cstdio>
#include <sys/types.h>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace fmt_detail {
// Enumerations format by their integer value, as through a variadic call.
template <typename T>
auto promote(T value) {
  if constexpr (std::is_enum_v<T>)
    return static_cast<std::underlying_type_t<T>>(value);
  else
    return value;
}
}  // namespace fmt_detail

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <typename... Args>
std::string fmt(const char* format, Args... args) {
  const int measured = std::snprintf(nullptr, 0, format, fmt_detail::promote(args)...);
  if (measured <= 0) return std::string();
  const size_t bytes = static_cast<size_t>(measured) + 1;
  std::unique_ptr<char[]> buffer(new char[bytes]);
  assert(buffer && "bytes");
  std::snprintf(buffer.get(), bytes, format, fmt_detail::promote(args)...);
  return std::string(buffer.get());
}
#pragma GCC diagnostic pop

// Absolute comparison with a fixed tolerance of 20 machine epsilons.
bool isApprox(double a, double b);

// Short readable form of a complex number: "0", "2.5", "i", "(-1*i)", "(1 - 2*i)".
std::string complex_string(const std::complex<double>& z);

// String to double in the C locale; a failure is reported on stderr and rethrown.
double x_stod(const std::string& text);

// ---- Files, paths and processes. Paths go to the operating system unchanged. ----

// True exactly for the path separator.
struct MatchSep {
  bool operator()(char c) const { return c == '/'; }
};

// Whole file into the output (replaced only on success). False, with a WARN line,
// when the path is not a regular file or cannot be opened, sized or read to its end.
bool readFileBytes(const std::string& path, std::vector<char>& out);
bool readFileBytes(const std::string& path, std::vector<unsigned char>& out);
bool readFileString(const std::string& path, std::string& out);
// As readFileString, reading no more than limit bytes: a longer file sets too_large
// and answers false without a line, so that its caller says what becomes of it.
bool readFileStringWithin(const std::string& path, size_t limit, std::string& out, bool& too_large);

// Follow symbolic links; any failure of the status query answers false.
bool is_regular_file(const std::string& path);
bool is_directory(const std::string& path);

// POSIX glob without flags: sorted matches, nothing for no match.
std::vector<std::string> cxx_glob(const std::string& pattern);

// Runs argv[0] (searched in PATH) with the given arguments and no shell, so no
// argument can change what runs. Returns its standard output; throws
// std::runtime_error when it cannot be started.
std::string cxx_exec_argv(const std::vector<std::string>& argv);

// Last path component; one trailing "/" is ignored.
std::string cxx_basename(std::string path);
std::string cxx_basename(const char* path);
// Directory part without its final "/"; "/" stays "/"; a bare name gives "".
std::string cxx_dirname(std::string path);

// Creates the directory and its missing parents (each with `mode`, less the
// umask; folders that exist keep theirs); true when it is a directory afterwards.
bool mkpath(const std::string& path, mode_t mode = 0775);

// Called after user files were written or removed; nothing to do on our platforms.
void fs_sync();
