#pragma once
// Operator expressions: product-operator notation (2I1xI2z), letter strings
// (Ixz), the identity Id, bra-ket vectors (|01><10|) and \tau are rewritten into
// the matrix-expression syntax over the named constants of op_globals, then
// evaluated.
//
// Notation errors are std::out_of_range with a readable message, raised before
// anything is evaluated; evaluation errors are the parser's std::runtime_error.
#include <Eigen/Dense>
#include <string>

#include "math/EigenLab.h"

// Longest letter string and longest bra or ket accepted: 10 spins already make a
// 1024 x 1024 operator, far beyond the three spins the program simulates.
constexpr int kMaxLetterStringSpins = 10;
constexpr int kMaxBraKetDigits = 10;

// The rewritten text that Ieval hands to the parser. `spins` (0..3) is the spin
// count; 0 skips the passes that need one (shortening, numbered terms, Id).
// `shortenTerms` shortens three-letter terms such as Ixyz to `spins` letters.
std::string rewriteOperatorNotation(std::string text, int spins, bool shortenTerms);

// Evaluates in `parser`, so an assignment in the text changes that parser.
Eigen::MatrixXcd Ieval(std::string text, int spins, bool shortenTerms, EigenLab::Parser<Eigen::MatrixXcd>& parser);
// Evaluates in a private copy of `constants` (such as op_globals()), which no
// text can change.
Eigen::MatrixXcd Ieval(std::string text, int spins, bool shortenTerms,
                       const EigenLab::Parser<Eigen::MatrixXcd>& constants);
