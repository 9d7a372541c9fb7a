#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "PpgTestSupport.h"

namespace {

using namespace ppg_test;

// Number of "; '" entry lines in each context of a symbol dump.
std::vector<int> contextSizes(const Bseq& seq) {
  std::ostringstream os;
  seq.symbol_dump(os);
  std::istringstream in(os.str());
  std::vector<int> sizes;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("; --------------", 0) == 0) {
      sizes.push_back(0);
    } else if (line.rfind("; '", 0) == 0) {
      ++sizes.back();
    }
  }
  return sizes;
}

TEST(PpgSymbolTableTest, PredefinedContexts) {
  Bseq seq;
  seq.symbol_init();
  EXPECT_EQ(contextSizes(seq), (std::vector<int>{111, 831}));
  std::ostringstream os;
  seq.symbol_dump(os);
  const std::string dump = os.str();
  EXPECT_EQ(dump.rfind("; -------------- context 0 --------------\n; 'Gxyz' = (605) \n", 0), 0u);
  EXPECT_NE(dump.find("; 'p1' = (601) SYM_TRAILIDX\n"), std::string::npos);

  struct Case {
    const char* name;
    bool defined;
    int32_t token;
  } cases[] = {
      {"p0", true, tok::PULSEID},
      {"p63", true, tok::PULSEID},
      {"p64", false, 0},
      {"l31", true, tok::LOOPREGID},
      {"l32", false, 0},
      {"ph31", true, tok::PHASEID},
      {"inp31", true, tok::PULSEID},
      {"fq0", false, 0},
      {"fq9", false, 0},
      {"cpdtim0", false, 0},
      {"QF0", true, tok::CHANNELID},
      {"QF1", true, tok::PULSEID},
      {"QFm1", true, tok::CHANNELID},
      {"sin", true, tok::GRADID},
      {"PI", true, tok::CNSTID},
      {"f31", true, tok::CHANNELID},
      {"Hrf", true, tok::CHANNELID},
      {"nsdone", true, tok::LOOPREGID},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(seq.symbol_isdefined(c.name), c.defined) << c.name;
    if (c.defined) {
      EXPECT_EQ(seq.symbol_token(c.name), c.token) << c.name;
    }
  }
  EXPECT_THROW(seq.symbol_token("p64"), std::out_of_range);
  EXPECT_THROW(seq.symbol_flags("p64"), std::out_of_range);
}

TEST(PpgSymbolTableTest, LabelsAndIndexes) {
  Bseq seq;
  seq.symbol_init();
  struct Case {
    const char* name;
    const char* label;
    uint32_t index;
  } cases[] = {
      {"p1", "$p", 1},           {"p0", "$p", 0},  {"d20", "$d", 20},    {"cnst12", "$cnst", 12},
      {"GPNAM63", "$GPNAM", 63}, {"vd", "$vd", 0}, {"td0", "$td0", 0},   {"nb1", "$nb1", 0},
      {"de1", "$de1", 0},        {"f3", "$f", 3},  {"QFm1", "$QFm1", 0}, {"$ANY", "$ANY", 0},
  };
  for (const auto& c : cases) {
    uint32_t index = 99;
    EXPECT_EQ(seq.symbol_label(c.name, index), c.label) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
  }
  uint32_t index = 0;
  try {
    seq.symbol_label("nothing", index);
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Bseq::symbol_label undefined symbol 'nothing'");
  }
}

TEST(PpgSymbolTableTest, DefinitionsShadowAndRefuseDuplicates) {
  Bseq seq;
  seq.symbol_init();
  const FileLoc where = at(4, 7, "d1");
  seq.symbol_define("d1", tok::DELAYID, where);
  uint32_t index = 0;
  EXPECT_EQ(seq.symbol_label("d1", index), "$d1");
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(seq.symbol_label("d2", index), "$d");
  EXPECT_EQ(index, 2u);

  try {
    seq.symbol_define("d1", tok::DELAYID, where);
    FAIL();
  } catch (const Loc_Error& e) {
    EXPECT_STREQ(e.what(), "Line 4:7-9 'd1' in test@4:7 symbol already defined: d1");
  }
  EXPECT_THROW(seq.channel_define("f1", {}, &where, Bseq::SYM_NONE), Loc_Error);

  // A subroutine scope shadows and is gone afterwards.
  seq.symbol_pushcontext();
  seq.symbol_define("d1", tok::PULSEID, where);
  EXPECT_EQ(seq.symbol_token("d1"), tok::PULSEID);
  seq.symbol_popcontext();
  EXPECT_EQ(seq.symbol_token("d1"), tok::DELAYID);

  // Kinds other than the symbol kinds are refused, but stay entered.
  EXPECT_THROW(seq.symbol_define("weird", 1, where), Loc_Error);
  EXPECT_TRUE(seq.symbol_isdefined("weird"));
  EXPECT_NO_THROW(seq.symbol_define("param", tok::ANY, where));

  Bseq::Symbol listed{tok::DELAYID, Bseq::SYM_LIST};
  EXPECT_EQ(listed.str(), "(602) ");
}

TEST(PpgSymbolTableTest, ChannelNamesAndUserChannels) {
  Bseq seq;
  seq.symbol_init();
  EXPECT_EQ(seq.channel_name(CH_GRADn(1)), "Gxyz");
  EXPECT_EQ(seq.channel_name(CH_GRADn(3)), "Gxyz");
  EXPECT_EQ(seq.channel_name(CH_RFnx(1)), "f1");
  EXPECT_EQ(seq.channel_name(CH_RFnz(1)), "fz1");
  EXPECT_EQ(seq.channel_name(CH_ACQnxy(1, false)), "aq1");
  EXPECT_EQ(seq.channel_name(CH_RFONLY), "Hrf");
  EXPECT_EQ(seq.channel_name(static_cast<Channel>(900)), "ch?");
  EXPECT_TRUE(seq.channel_set(static_cast<Channel>(900)).empty());
  EXPECT_EQ(seq.channel_name2set("f2"), (std::set<Channel>{CH_RFnx(2), CH_RFny(2)}));
  EXPECT_THROW(seq.channel_name2set("nope"), std::out_of_range);

  const FileLoc where = at(2, 0, "define");
  seq.channel_define("spinA", {}, &where, Bseq::SYM_NONE);
  seq.channel_define("spinB", {}, &where, Bseq::SYM_NONE);
  EXPECT_EQ(seq.channel_name2set("spinA"), std::set<Channel>{CH_USERn(0)});
  EXPECT_EQ(seq.channel_name2set("spinB"), std::set<Channel>{CH_USERn(1)});

  // A new parse keeps the bindings.
  seq.symbol_init();
  seq.channel_define("spinB", {}, &where, Bseq::SYM_NONE);
  seq.channel_define("spinA", {}, &where, Bseq::SYM_NONE);
  EXPECT_EQ(seq.channel_name2set("spinA"), std::set<Channel>{CH_USERn(0)});
  EXPECT_EQ(seq.channel_name2set("spinB"), std::set<Channel>{CH_USERn(1)});

  for (int n = 2; n < 64; ++n) seq.channel_define("u" + std::to_string(n), {}, &where, Bseq::SYM_NONE);
  try {
    seq.channel_define("one_too_many", {}, &where, Bseq::SYM_NONE);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "too many user channels, max 64");
  }
}

TEST(PpgSymbolTableTest, ListIndexesAndDirectories) {
  Bseq seq;
  seq.list_create("vd");
  EXPECT_EQ(seq.list_get_index("vd"), 0);
  seq.list_set_index("vd", 3);
  EXPECT_EQ(seq.list_get_index("vd"), 3);
  EXPECT_THROW(seq.list_create("vd"), std::runtime_error);
  EXPECT_THROW(seq.list_get_index("other"), std::out_of_range);

  struct Case {
    const char* path;
    const char* lists;
    const char* base;
  } cases[] = {
      {"", "", "."},
      {"/opt/exp/stan/nmr/lists/pp/zg30", "/opt/exp/stan/nmr/lists/", "/opt/exp/stan/nmr/lists/"},
      {"/a/lists/b/lists/pp/x", "/a/lists/b/lists/", "/a/lists/b/lists/"},
      {"/data/progs/zg", "/data/progs/zg", "/data/progs"},
      {"/data/lists", "/data/lists", "/data/lists"},
  };
  for (const auto& c : cases) {
    seq.set_path(c.path);
    EXPECT_EQ(seq.lists_dir(), c.lists) << c.path;
    EXPECT_EQ(seq.list_files_base(), c.base) << c.path;
  }
}

}  // namespace
