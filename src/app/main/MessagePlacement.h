// Where message windows go when more than one is open at a time (a question and
// the errors that explain it): apart, so that each can be read whole.
#pragma once
#include <vector>

#include "tb/tb_geometry.h"

// Rectangles for windows of the given sizes (only w and h are read), in the
// given order: one column centred in `bounds`, `gap` apart, when the column fits;
// otherwise one row, when that fits; otherwise empty, and the windows stay where
// they are.
std::vector<tb::TBRect> PlaceApart(const std::vector<tb::TBRect>& sizes, const tb::TBRect& bounds, int gap);
