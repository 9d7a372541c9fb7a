#include "math/BasisNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using NameList = const char* const* (*)(int);

std::vector<std::string> names(NameList list, int spins) {
  std::vector<std::string> out;
  for (const char* const* name = list(spins); *name; ++name) out.push_back(*name);
  return out;
}

// Counting order over four letters: spin 1's letter changes fastest.
std::vector<std::string> countingOrder(const std::string& alphabet, int spins) {
  std::vector<std::string> out;
  int total = 1;
  for (int s = 0; s < spins; ++s) total *= 4;
  for (int number = 0; number < total; ++number) {
    std::string name = "I";
    for (int s = 0, v = number; s < spins; ++s, v /= 4) name += alphabet[v % 4];
    out.push_back(name);
  }
  return out;
}

// Counting order, stably sorted by the number of letters other than e.
std::vector<std::string> linearityOrder(const std::string& alphabet, int spins) {
  auto out = countingOrder(alphabet, spins);
  std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return std::count_if(a.begin() + 1, a.end(), [](char c) { return c != 'e'; }) <
           std::count_if(
               b.begin() + 1, b.end(), [](char c) { return c != 'e'; });
  });
  return out;
}

std::vector<std::string> matrixUnits(int spins) {
  std::vector<std::string> out;
  const int size = 1 << spins;
  auto bits = [spins](int v) {
    std::string s;
    for (int b = spins - 1; b >= 0; --b) s += char('0' + ((v >> b) & 1));
    return s;
  };
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) out.push_back("|" + bits(r) + "><" + bits(c) + "|");
  return out;
}

const NameList allLists[] = {Istrlist, Mstrlist, Nstrlist, Pstrlist, RuruStrlist, QcompStrlist};

}  // namespace

TEST(BasisNames, SpinCountsOutsideOneToThreeGiveTheEmptyList) {
  for (NameList list : allLists)
    for (int spins : {0, -1, 4, 100}) EXPECT_EQ(list(spins)[0], nullptr) << spins;
}

TEST(BasisNames, ListsFollowTheirOrderRules) {
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(names(Istrlist, n), linearityOrder("exyz", n));
    EXPECT_EQ(names(Mstrlist, n), linearityOrder("ezpm", n));
    EXPECT_EQ(names(Nstrlist, n), countingOrder("xyab", n));
    EXPECT_EQ(names(Pstrlist, n), countingOrder("abpm", n));
    EXPECT_EQ(names(QcompStrlist, n), matrixUnits(n));
    for (NameList list : allLists) {
      const auto all = names(list, n);
      EXPECT_EQ(all.size(), size_t(1) << (2 * n));
      EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
      EXPECT_EQ(list(n), list(n));
    }
  }
}

TEST(BasisNames, WorkedEntries) {
  EXPECT_EQ(names(Istrlist, 2)[4], "Iex");
  EXPECT_EQ(names(Istrlist, 2)[7], "Ixx");
  EXPECT_EQ(names(Istrlist, 3)[21], "Izex");
  EXPECT_EQ(names(Istrlist, 3)[22], "Iexx");
  EXPECT_EQ(names(Mstrlist, 1), (std::vector<std::string>{"Ie", "Iz", "Ip", "Im"}));
  EXPECT_EQ(names(Nstrlist, 1), (std::vector<std::string>{"Ix", "Iy", "Ia", "Ib"}));
  EXPECT_EQ(names(Pstrlist, 1), (std::vector<std::string>{"Ia", "Ib", "Ip", "Im"}));
  EXPECT_EQ(names(QcompStrlist, 2)[6], "|01><10|");
  EXPECT_EQ(names(QcompStrlist, 3).back(), "|111><111|");
  EXPECT_EQ(names(RuruStrlist, 1), (std::vector<std::string>{"½E2", "{1}_11m", "{1}_10", "{1}_11p"}));
  EXPECT_EQ(names(RuruStrlist, 2)[7], "_{1,2}_00");
  EXPECT_EQ(names(RuruStrlist, 2)[13], "_{1,2}_20");
  EXPECT_EQ(names(RuruStrlist, 3).front(), "½E8");
  EXPECT_EQ(names(RuruStrlist, 3).back(), "τ4");
  EXPECT_EQ(std::string(RuruStrlist(3)[63]),
            "\xCF\x84"
            "4");
  EXPECT_EQ(std::string(RuruStrlist(3)[0]),
            "\xC2\xBD"
            "E8");
}

TEST(BasisNames, RuruDisplayNamesFollowTheirRule) {
  const std::string suffixes[16] = {"00",  "11m", "10",  "11p", "22m", "21m", "20",  "21p",
                                    "22p", "33m", "32m", "31m", "30",  "31p", "32p", "33p"};
  const char* spinsOfGroup[] = {"", "1", "2", "3", "1,2", "1,3", "2,3"};
  const std::vector<std::pair<int, std::vector<int>>> threeSpinGroups = {{0, {0}},
                                                                         {1, {1, 2, 3}},
                                                                         {2, {1, 2, 3}},
                                                                         {3, {1, 2, 3}},
                                                                         {4, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                                                                         {5, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                                                                         {6, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
                                                                         {7, {1, 2, 3, 9, 10, 11, 12, 13, 14, 15}},
                                                                         {8, {1, 2, 3, 4, 5, 6, 7, 8}},
                                                                         {9, {1, 2, 3, 4, 5, 6, 7, 8}},
                                                                         {10, {0}}};
  std::vector<std::string> expected;
  for (const auto& [group, Ks] : threeSpinGroups)
    for (int K : Ks) {
      if (group == 0)
        expected.push_back("½E8");
      else if (group <= 6)
        expected.push_back(std::string("__{") + spinsOfGroup[group] + "}_" + suffixes[K]);
      else if (group <= 9)
        expected.push_back("τ" + std::to_string(group - 6) + "_" + suffixes[K]);
      else
        expected.push_back("τ4");
    }
  EXPECT_EQ(names(RuruStrlist, 3), expected);
}
