#pragma once
// Element names of six operator bases of one to three spins, in display order.
// Each name is an operator expression that evaluates (with op_globals) to its
// basis element. A list holds 4^n names followed by a null pointer; a spin count
// outside 1..3 gives the empty list (just the null pointer). Static data: never
// freed or changed.

// Cartesian {x,y,z,e}: "I" plus one of e, x, y, z per spin, identity first, then by
// the number of spins acted on.
const char* const* Istrlist(int spins);
// Semi-Cartesian {+,-,z,e}: letters e, z, p, m, ordered like Istrlist.
const char* const* Mstrlist(int spins);
// Semi-Cartesian {x,y,alpha,beta}: letters x, y, a, b, spin 1's letter changing fastest.
const char* const* Nstrlist(int spins);
// Single elements {+,-,alpha,beta}: letters a, b, p, m, spin 1's letter changing fastest.
const char* const* Pstrlist(int spins);
// RURU display names by group, then K.
const char* const* RuruStrlist(int spins);
// Matrix units "|r><c|" with r and c in base 2, n digits, row-major.
const char* const* QcompStrlist(int spins);
