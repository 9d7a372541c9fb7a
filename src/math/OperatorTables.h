#pragma once
// The constant 2x2 single-spin operators and the identities of one to three
// spins. Each getter builds its table once, on the first call, and returns the
// same read-only matrix (same address, same storage) for the rest of the run.
//
// Basis-state order of every operator matrix: spin 1 is the most significant
// bit of the row and column index, bit value 0 is alpha (Iz = +1/2).
#include <Eigen/Dense>
#include <complex>

const Eigen::MatrixXcd& E2();
const Eigen::MatrixXcd& E4();
const Eigen::MatrixXcd& E8();
const Eigen::MatrixXcd& Ie();  // half the 2x2 identity
const Eigen::MatrixXcd& Ix();
const Eigen::MatrixXcd& Iy();
const Eigen::MatrixXcd& Iz();
const Eigen::MatrixXcd& Ip();  // raising operator Ix + i Iy
const Eigen::MatrixXcd& Im();  // lowering operator Ix - i Iy
const Eigen::MatrixXcd& Ia();  // projector on alpha
const Eigen::MatrixXcd& Ib();  // projector on beta

// Defines a getter that builds its table with `rule` on the first call, under the
// thread-safe guard of a function-local static, and never changes it afterwards.
#define QV_CONSTANT_TABLE(getter, rule) \
  const Eigen::MatrixXcd& getter() {    \
    struct Once {                       \
      Eigen::MatrixXcd table;           \
      Once() : table(rule) {}           \
    };                                  \
    static const Once once;             \
    return once.table;                  \
  }

// Defines a getter whose size x size table holds the given constants, written row
// by row on the first call; each constant reads cd(real part, imaginary part).
#define QV_STORED_TABLE(getter, size, ...) \
  const Eigen::MatrixXcd& getter() {       \
    struct Once {                          \
      Eigen::MatrixXcd table;              \
      Once() {                             \
        using cd = std::complex<double>;   \
        table.resize(size, size);          \
        table << __VA_ARGS__;              \
      }                                    \
    };                                     \
    static const Once once;                \
    return once.table;                     \
  }
