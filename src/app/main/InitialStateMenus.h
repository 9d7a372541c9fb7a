// The initial-state choices: the table from menu label to operator expression
// and the three menus (one, two, three spins) that offer them.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>

#include "tb/tb_select_item.h"

struct InitialStatePair {
  const char* label;
  const char* expression;
};

inline constexpr size_t kInitialStateCount = 56;
extern const std::array<InitialStatePair, kInitialStateCount> kInitialStates;

using InitialStateTable = std::map<tb::TBID, std::string>;

// Adds the pairs in order; a repeated identifier logs "tbid collision" and the first stays.
void AddInitialStates(InitialStateTable& table, const InitialStatePair* pairs, size_t count);
InitialStateTable MakeInitialStateTable();

// The menus for 1, 2 and 3 spins, each ending in a separator, "Graphical Edit..." and "Textual Edit...".
std::unique_ptr<tb::TBGenericStringItemSource> MakeInitialStateMenu(unsigned spins);
