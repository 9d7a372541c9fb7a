#include "app/main/MenuItems.h"

#include <gtest/gtest.h>

#include <set>

#include "app/AppTestSupport.h"
#include "app/main/InitialStateMenus.h"
#include "app/main/MainFrame.h"

namespace {

using tb::TBGenericStringItemSource;
using Path = std::vector<std::string>;

// Labels of a menu level, sub-menus written as "label{...}".
std::string Outline(const tb::TBSelectItemSource* source) {
  std::string text;
  for (int i = 0; i < source->GetNumItems(); ++i) {
    if (i) text += ",";
    text += source->GetItemString(i);
    if (const tb::TBSelectItemSource* sub = source->GetItemSubSource(i)) text += "{" + Outline(sub) + "}";
  }
  return text;
}

struct InsertCase {
  std::vector<Path> paths;
  std::string outline;
  bool error;
};

class InsertAtPath : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertAtPath, BuildsNestedMenus) {
  apptest::LogCapture log;
  TBGenericStringItemSource menu;
  int n = 0;
  for (const Path& path : GetParam().paths) AddMenuItemAt(&menu, path, tb::TBID(n++), 0, false);
  EXPECT_EQ(Outline(&menu), GetParam().outline);
  EXPECT_EQ(log.Has("ERROR", "add_menuitem_at failed adding "), GetParam().error) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertAtPath,
    ::testing::Values(InsertCase{{{"P", "E"}, {"P", "F"}, {"User Sequences", "M"}}, "P{E,F},User Sequences{M}", false},
                      InsertCase{
                          {{"Orphaned", "X"}, {"X", "Orphaned"}, {"A", "Orphaned", "B"}}, "X{Orphaned},A{}", false},
                      InsertCase{{{"E"}, {"E", "S"}}, "E", true}, InsertCase{{{"E", "S"}, {"E"}}, "E{S},E", false},
                      InsertCase{{{}, {"A", "B"}, {"A"}}, "A{B},A", false}));

TEST(FindItem, PathPrefersDirectEntriesAndEarlierSubMenus) {
  TBGenericStringItemSource menu;
  AddMenuItemAt(&menu, {"S", "x"}, tb::TBID("x"), 0, false);
  AddMenuItemAt(&menu, {"S", "y"}, tb::TBID("y"), 0, false);
  AddMenuItemAt(&menu, {"a"}, tb::TBID("a"), 0, false);
  AddMenuItemAt(&menu, {"x"}, tb::TBID("x"), 0, false);
  EXPECT_EQ(FindItemPath(&menu, tb::TBID("a")), (std::vector<int>{1}));
  EXPECT_EQ(FindItemPath(&menu, tb::TBID("y")), (std::vector<int>{0, 1}));
  EXPECT_EQ(FindItemPath(&menu, tb::TBID("x")), (std::vector<int>{2}));
  EXPECT_TRUE(FindItemPath(&menu, tb::TBID("none")).empty());
}

TEST(FindItem, AFolderNeverShadowsAnEntryOfTheSameName) {
  TBGenericStringItemSource menu;
  AddMenuItemAt(&menu, {"File", "2-Spin", "w"}, tb::TBID("w"), 0, false);
  AddMenuItemAt(&menu, {"Spin System", "2-Spin"}, tb::TBID("2-Spin"), 0, false);
  EXPECT_EQ(FindItemPath(&menu, tb::TBID("2-Spin")), (std::vector<int>{1, 0}));
}

TEST(FindItem, ByNameIsExactAndShallow) {
  const auto menu = MakeInitialStateMenu(1);
  EXPECT_NE(FindItemByName(menu.get(), "Pure States"), nullptr);
  EXPECT_TRUE(FindItemByName(menu.get(), "-")->IsSeparator());
  EXPECT_EQ(FindItemByName(menu.get(), "|0><0|"), nullptr);
  EXPECT_EQ(FindItemByName(menu.get(), "pure states"), nullptr);
  EXPECT_EQ(FindItemByName(menu.get(), "Pure States "), nullptr);
  TBGenericStringItemSource empty;
  EXPECT_EQ(FindItemByName(&empty, "x"), nullptr);
}

TEST(InitialStates, TableHoldsTheFiftySixExpressionsVerbatim) {
  apptest::LogCapture log;
  const InitialStateTable table = MakeInitialStateTable();
  EXPECT_EQ(table.size(), 56u);
  EXPECT_FALSE(log.Contains("tbid collision"));
  EXPECT_EQ(table.at(tb::TBID("I1(+)")), "I1x + i*I1y");
  EXPECT_EQ(table.at(tb::TBID("I1(-)")), "I1m");
  EXPECT_EQ(table.at(tb::TBID("Bell |ψ+><ψ+|")), "sqrt(1/2)*((|00>+|11>)*(<00|+<11|))");
  EXPECT_EQ(table.at(tb::TBID("Bell |ψ+><ψ+| ")), "sqrt(1/2)*((|000>+|111>)*(<000|+<111|))");
  EXPECT_EQ(table.at(tb::TBID("2*3Qx(I1,I2,I3)")), "2*( I1xI2xI3x - I1xI2yI3y - I1yI2xI3y - I1yI2yI3x)");
  EXPECT_EQ(uint32_t(tb::TBID("I1x")), 0xF72DBA15u);
  EXPECT_EQ(uint32_t(tb::TBID("Bell |ψ+><ψ+|")), 0xA96ED042u);
  for (const char* absent : {"Graphical Edit...", "Textual Edit...", "Pure States", "MQ (x/y ops.)"})
    EXPECT_EQ(table.count(tb::TBID(absent)), 0u) << absent;
}

TEST(InitialStates, ARepeatedLabelLogsACollisionAndTheFirstStays) {
  apptest::LogCapture log;
  InitialStateTable table;
  const InitialStatePair pairs[] = {{"I1x", "first"}, {"I1x", "second"}};
  AddInitialStates(table, pairs, 2);
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.at(tb::TBID("I1x")), "first");
  EXPECT_EQ(log.CountOf("tbid collision"), 1);
}

// Every state label of the three menus is in the table, and every label of the table is in a menu.
void CollectLabels(const tb::TBSelectItemSource* source, std::set<uint32_t>& ids, std::set<uint32_t>& menus) {
  for (int i = 0; i < source->GetNumItems(); ++i) {
    if (const tb::TBSelectItemSource* sub = source->GetItemSubSource(i)) {
      menus.insert(source->GetItemID(i));
      CollectLabels(sub, ids, menus);
    } else if (!source->IsItemSeparator(i)) {
      ids.insert(source->GetItemID(i));
    }
  }
}

TEST(InitialStates, MenusCoverTheTableExactly) {
  const InitialStateTable table = MakeInitialStateTable();
  std::set<uint32_t> ids, menus;
  const size_t sizes[] = {9, 11, 11};
  for (unsigned spins = 1; spins <= 3; ++spins) {
    const auto menu = MakeInitialStateMenu(spins);
    EXPECT_EQ(size_t(menu->GetNumItems()), sizes[spins - 1]);
    EXPECT_TRUE(menu->IsItemSeparator(menu->GetNumItems() - 3));
    EXPECT_STREQ(menu->GetItemString(menu->GetNumItems() - 1), "Textual Edit...");
    CollectLabels(menu.get(), ids, menus);
  }
  ids.erase(tb::TBID("Graphical Edit..."));
  ids.erase(tb::TBID("Textual Edit..."));
  std::set<uint32_t> keys;
  for (const auto& [id, expression] : table) keys.insert(id);
  EXPECT_EQ(ids, keys);
}

TEST(ZoomLabels, FollowTheDefaultDpi) {
  const int dpis[] = {-1, 96, 144, 192, 240, 288, 384};
  const std::vector<std::string> at96 = {"Default", "100%", "150%", "200%", "250%", "300%", "400%"};
  const std::vector<std::string> at192 = {"Default", "50%", "80%", "100%", "130%", "150%", "200%"};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(ZoomLabel(dpis[i], 96), at96[i]);
    EXPECT_EQ(ZoomLabel(dpis[i], -1), at96[i]);
    EXPECT_EQ(ZoomLabel(dpis[i], 49), at96[i]);
    EXPECT_EQ(ZoomLabel(dpis[i], 192), at192[i]);
  }
  EXPECT_EQ(ZoomLabel(96, 1000), ZoomLabel(144, 1000));
}

}  // namespace
