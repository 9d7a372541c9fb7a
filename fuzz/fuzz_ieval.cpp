// Operator-expression text as users type it and projects store it: the notation
// rewriting and the evaluation must end in a matrix or a standard exception.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "math/Ieval.h"
#include "math/OpGlobals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int spins = data[0] % 4;
  const bool shorten = (data[0] & 4) != 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  EigenLab::Parser<Eigen::MatrixXcd> parser = op_globals();
  try {
    Ieval(text, spins, shorten, parser);
  } catch (const std::exception&) {}
  return 0;
}
