// The expression parser for its two element types, instantiated in one place:
// every member defined in the .inl files is compiled here once per type.
#include "math/EigenLabScanner.inl"
#include "math/EigenLabParser.inl"
#include "math/EigenLabIndexing.inl"
#include "math/EigenLabOperators.inl"
#include "math/EigenLabLiterals.inl"
#include "math/EigenLabFunctions.inl"
#include "math/EigenLabConstructors.inl"

namespace EigenLab {

template class Parser<Eigen::MatrixXcd>;
template class Parser<Eigen::MatrixXi>;
template bool Parser<Eigen::MatrixXcd>::isNumber<double>(const std::string&, double*);
template bool Parser<Eigen::MatrixXi>::isNumber<double>(const std::string&, double*);

}  // namespace EigenLab
