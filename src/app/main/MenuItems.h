// Helpers on nested menus made of generic string item sources.
#pragma once
#include <string>
#include <vector>

#include "tb/tb_select_item.h"

// The first entry of `source` itself (not its sub-menus) whose text equals `name`, or null.
tb::TBGenericStringItem* FindItemByName(const tb::TBGenericStringItemSource* source, const std::string& name);

// Entry positions from the top of `source` down to the entry `id`; empty when absent.
// A direct entry wins over one in a sub-menu, and earlier sub-menus over later ones;
// folders (entries with a sub-menu) never match.
std::vector<int> FindItemPath(const tb::TBSelectItemSource* source, const tb::TBID& id);

// Inserts an entry labelled with the last element of `path`, the earlier elements
// naming nested sub-menus that are created at their first use. A sub-menu named
// "Orphaned" hides the entry. Logs and skips a path through an entry without sub-menu.
void AddMenuItemAt(tb::TBGenericStringItemSource* source, const std::vector<std::string>& path, const tb::TBID& id,
                   size_t level, bool selected);
