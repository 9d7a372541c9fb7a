#pragma once
// The one place droplets are made: the renderer that the preference "DropType" names
// (1 DropVertex, 2 DropShader, 3 DropTexture; DropShader when unset), else the first of the three, in that
// order, that can be built here, which is then written back to the preference.
#include <array>
#include <functional>
#include <list>
#include <memory>

class Drop;

// A renderer's constructor; throws when it cannot be built.
using DropletMaker = std::function<std::shared_ptr<Drop>(int rings, std::list<int> const& ranks)>;
// The makers of DropType 1, 2 and 3.
using DropletMakers = std::array<DropletMaker, 3>;

DropletMakers standardDropletMakers();

// Needs the window's context current. Throws std::runtime_error("Unable to make a
// Drop") when no renderer can be built; the preference then keeps its value.
std::shared_ptr<Drop> MakeDroplet(int rings, std::list<int> const& ranks);
std::shared_ptr<Drop> MakeDroplet(int rings, std::list<int> const& ranks, DropletMakers const& makers);
