// The children of a node, in place while one and in an array from two on: every
// change across that boundary keeps the order, the count and the ownership.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PpgTestSupport.h"

namespace {

using namespace ppg_test;

std::unique_ptr<PPGNode> node(int id) { return std::make_unique<ExprReal>(at(id, 0), id); }

std::vector<int> ids(const ChildList& list) {
  std::vector<int> out;
  for (const auto& child : list) out.push_back(child ? child->loc().first_line : 0);
  return out;
}

std::vector<std::unique_ptr<PPGNode>> nodes(std::initializer_list<int> list) {
  std::vector<std::unique_ptr<PPGNode>> out;
  for (int id : list) out.push_back(node(id));
  return out;
}

TEST(ChildListTest, KeepsOrderAcrossInPlaceAndArray) {
  struct Case {
    const char* name;
    std::function<void(ChildList&)> change;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"empty", [](ChildList&) {}, {}},
      {"one", [](ChildList& l) { l.push_back(node(1)); }, {1}},
      {"a null child counts", [](ChildList& l) { l.push_back(nullptr); }, {0}},
      {"one in front of one",
       [](ChildList& l) {
         l.push_back(node(2));
         l.push_front(node(1));
       },
       {1, 2}},
      {"growing",
       [](ChildList& l) {
         for (int id = 1; id <= 9; ++id) l.push_back(node(id));
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"prepended to one",
       [](ChildList& l) {
         l.push_back(node(4));
         l.prepend(nodes({1, 2, 3}));
       },
       {1, 2, 3, 4}},
      {"prepended to none",
       [](ChildList& l) {
         l.prepend(nodes({1, 2}));
       },
       {1, 2}},
      {"nothing prepended",
       [](ChildList& l) {
         l.push_back(node(1));
         l.prepend({});
       },
       {1}},
      {"back to one",
       [](ChildList& l) {
         for (int id = 1; id <= 5; ++id) l.push_back(node(id));
         l.truncate(1);
         l.push_back(node(6));
       },
       {1, 6}},
      {"emptied from the back",
       [](ChildList& l) {
         for (int id = 1; id <= 3; ++id) l.push_back(node(id));
         while (!l.empty()) l.pop_back();
         l.push_front(node(7));
       },
       {7}},
      {"cut within the array",
       [](ChildList& l) {
         for (int id = 1; id <= 8; ++id) l.push_back(node(id));
         l.truncate(3);
         l.truncate(5);
         for (int id = 10; id <= 15; ++id) l.push_back(node(id));
       },
       {1, 2, 3, 10, 11, 12, 13, 14, 15}},
      {"taken and refilled",
       [](ChildList& l) {
         for (int id = 1; id <= 4; ++id) l.push_back(node(id));
         std::vector<std::unique_ptr<PPGNode>> taken = l.takeAll();
         ASSERT_EQ(taken.size(), 4u);
         EXPECT_EQ(taken.back()->loc().first_line, 4);
         l.push_back(std::move(taken[1]));
       },
       {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildList list;
    c.change(list);
    EXPECT_EQ(ids(list), c.expected);
    EXPECT_EQ(list.size(), c.expected.size());
    EXPECT_EQ(list.empty(), c.expected.empty());
    if (!c.expected.empty()) {
      EXPECT_EQ(list.front().get(), list[0].get());
      EXPECT_EQ(list.back().get(), list[list.size() - 1].get());
    }
  }
}

// A node's own list: children know their parent, and a long flat list and a
// deep chain are both released without a copy of the list or a recursion.
TEST(ChildListTest, NodesReleaseLongAndDeepLists) {
  auto series = std::make_unique<SeriesNode>(at(1, 0), false, "");
  for (int id = 0; id < 100000; ++id) series->addChild(node(id + 1), PPGNode::ADD_BACK);
  series->addChild(node(0), PPGNode::ADD_FRONT);
  ASSERT_EQ(series->children().size(), 100001u);
  EXPECT_EQ(series->children().front()->loc().first_line, 0);
  EXPECT_EQ(series->children().back()->parent(), series.get());
  series.reset();

  std::unique_ptr<PPGNode> chain = node(0);
  for (int depth = 1; depth < 200000; ++depth) {
    auto up = std::make_unique<SeriesNode>(at(depth, 0), false, "");
    up->addChild(std::move(chain), PPGNode::ADD_BACK);
    chain = std::move(up);
  }
  chain.reset();
}

}  // namespace
