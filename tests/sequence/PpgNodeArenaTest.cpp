// Node memory cut from shared blocks: each node's space is its own, whatever its
// size, and a block outlives neither its nodes nor the thread that filled it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "PpgTestSupport.h"
#include "sequence/ppgNodeArena.h"

namespace {

using namespace ppg_test;

TEST(NodeArenaTest, SpacesAreAlignedAndDisjointAtAnySize) {
  const size_t sizes[] = {1, 8, 72, 120, 4096, (size_t(256) << 10) - 16, size_t(3) << 20};
  std::vector<std::pair<char*, size_t>> spaces;
  for (int round = 0; round < 3; ++round)
    for (size_t size : sizes) {
      auto* space = static_cast<char*>(ppg::node_arena::allocate(size));
      ASSERT_NE(space, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(space) % 8, 0u) << size;
      std::memset(space, static_cast<int>(spaces.size()), size);
      spaces.emplace_back(space, size);
    }
  for (size_t i = 0; i < spaces.size(); ++i) {
    const auto [space, size] = spaces[i];
    EXPECT_EQ(space[0], static_cast<char>(i)) << "overwritten by a later space";
    EXPECT_EQ(space[size - 1], static_cast<char>(i)) << "overwritten by a later space";
  }
  for (auto [space, size] : spaces) ppg::node_arena::release(space);
}

// A tree made on one thread, which then ends, is deleted on another.
TEST(NodeArenaTest, TreesOutliveTheThreadThatMadeThem) {
  std::vector<std::unique_ptr<SeriesNode>> trees;
  std::thread maker([&] {
    for (int tree = 0; tree < 4; ++tree) {
      auto series = std::make_unique<SeriesNode>(at(1, 0), false, "");
      for (int line = 0; line < 20000; ++line) series->addChild(var("p1"), PPGNode::ADD_BACK);
      trees.push_back(std::move(series));
    }
  });
  maker.join();
  std::thread deleter([&] {
    trees[1].reset();
    trees[3].reset();
  });
  deleter.join();
  EXPECT_EQ(trees[0]->children().back()->safe_cast<ExprVariable>()->varname(), "p1");
  EXPECT_EQ(trees[2]->children().size(), 20000u);
  trees.clear();
}

}  // namespace
