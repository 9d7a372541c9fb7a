#pragma once
// The parser of named constants: "i", "pi" and the identities E2, E4, E8 as own
// copies; the single-spin operators, the 84 RURU tables under their display names
// and the 21 coherence masks as read-only shared views of the constant tables.
// Its first call builds every constant table.
//
// It is handed out read-only so that no expression (typed by a user, read from a
// project or a pulse program) can add a name to it or change one of its values:
// evaluate in a copy (every simulation keeps its own), or through the Ieval
// overload that takes a const parser.
#include <Eigen/Dense>

#include "math/EigenLab.h"

const EigenLab::Parser<Eigen::MatrixXcd>& op_globals();
