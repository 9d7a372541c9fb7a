#include <gtest/gtest.h>

#include <cstring>

#include "tb_color.h"
#include "tb_geometry.h"
#include "tb_id.h"
#include "tb_str.h"
#include "tb_value.h"

using namespace tb;

TEST(TBGetHash, KnownValues) {
  struct Case {
    const char* text;
    uint32_t hash;
  };
  const Case cases[] = {
      {"", 0u},
      {"Hamiltonian/2π", 216502021u},
      {"Bell |ψ+><ψ+|", 0xA96ED042u},
      {"InfoWindow", 144701469u},
      {"PhaseColorWindow", 2287921487u},
      {"I1x", 0xF72DBA15u},
      {"copy", 3848464964u},
      {"quit", 1200064310u},
      {"NoSuchWindow", 2316338073u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TBGetHash(c.text), c.hash) << c.text;
    EXPECT_EQ(uint32_t(TBID(c.text)), c.hash) << c.text;
  }
  EXPECT_EQ(TBGetHash(nullptr), 0u);
  // Plain FNV-1a (no sign extension) would give 471191301.
  EXPECT_NE(TBGetHash("Hamiltonian/2π"), 471191301u);
}

TEST(TBID, KeepsTextAndArithmetic) {
  const TBID made("ListBasisID");
  EXPECT_STREQ(made.GetText(), "ListBasisID");
  // An id made from the number takes the registered text.
  const TBID from_number(TBGetHash("ListBasisID"));
  EXPECT_STREQ(from_number.GetText(), "ListBasisID");
  EXPECT_EQ(TBIDToString(from_number), "ListBasisID");
  const TBID offset(uint32_t(made) + 3u);
  EXPECT_EQ(uint32_t(offset), TBGetHash("ListBasisID") + 3u);
  EXPECT_EQ(TBIDToString(0xFFFFFFFBu), "-5");
  EXPECT_TRUE(TBIDC("copy") == TBID("copy"));
  EXPECT_EQ(TBID(), 0u);
  EXPECT_EQ(uint32_t(TBID(size_t(7)) + 1), 8u);
  // Usable as case labels.
  static_assert(TBGetHash("copy") == 3848464964u);
  switch (uint32_t(TBID("quit"))) {
    case TBIDC("quit"):
      break;
    default:
      ADD_FAILURE() << "quit did not match its case label";
  }
}

TEST(TBColor, MemoryOrderAndParsing) {
  const TBColor c(0x11, 0x22, 0x33, 0x44);
  uint32_t raw;
  std::memcpy(&raw, &c, 4);
  EXPECT_EQ(raw, 0x44112233u);
  EXPECT_EQ(TBColor::FromPacked(0x44112233u), c);

  struct Case {
    const char* text;
    bool ok;
    TBColor expected;
  };
  const Case cases[] = {
      {"#f80", true, TBColor(255, 136, 0)},
      {"#102030", true, TBColor(0x10, 0x20, 0x30)},
      {"#10203040", true, TBColor(0x10, 0x20, 0x30, 0x40)},
      {"#12345", false, TBColor(1, 2, 3, 4)},
      {"#zzz", false, TBColor(1, 2, 3, 4)},
      {"NoSuchColor", false, TBColor(1, 2, 3, 4)},
  };
  for (const auto& k : cases) {
    TBColor color(1, 2, 3, 4);
    EXPECT_EQ(color.SetFromString(k.text), k.ok) << k.text;
    EXPECT_EQ(color, k.expected) << k.text;
  }
}

TEST(TBColorManager, DefineRedefineAndNamedLookup) {
  TBColorManager manager;
  EXPECT_TRUE(manager.Define("Foreground", TBColor(1, 1, 1)));
  EXPECT_FALSE(manager.Define("Foreground", TBColor(2, 2, 2)));
  manager.ReDefine("Background", TBColor(9, 9, 9));
  auto copy = manager.GetColorMap();
  copy["Foreground"] = TBColor(7, 7, 7);
  TBColor out;
  ASSERT_TRUE(manager.Get("Foreground", out));
  EXPECT_EQ(out, TBColor(1, 1, 1));
  EXPECT_EQ(copy.begin()->first, "Background");

  TBColorManager* saved = g_color_manager;
  g_color_manager = &manager;
  TBColor named;
  EXPECT_TRUE(named.SetFromString("Background"));
  EXPECT_EQ(named, TBColor(9, 9, 9));
  g_color_manager = saved;
}

TEST(TBRect, ContainsMoveInClipUnion) {
  const TBRect r(10, 20, 30, 40);
  EXPECT_TRUE(r.Contains(10, 20));
  EXPECT_FALSE(r.Contains(40, 20));
  EXPECT_FALSE(r.Contains(10, 60));
  EXPECT_TRUE(r.Contains(39, 59));

  const TBRect bounds(0, 0, 100, 100);
  EXPECT_EQ(TBRect(90, 95, 20, 20).MoveIn(bounds), TBRect(80, 80, 20, 20));
  EXPECT_EQ(TBRect(-5, -7, 20, 20).MoveIn(bounds), TBRect(0, 0, 20, 20));
  EXPECT_EQ(TBRect(50, 50, 200, 150).MoveIn(bounds), TBRect(0, 0, 200, 150));

  EXPECT_EQ(r.Clip(TBRect(0, 0, 20, 30)), TBRect(10, 20, 10, 10));
  EXPECT_TRUE(r.Clip(TBRect(100, 100, 5, 5)).IsEmpty());
  EXPECT_EQ(r.Union(TBRect(0, 0, 5, 5)), TBRect(0, 0, 40, 60));
  EXPECT_EQ(TBRect().Union(r), r);
  EXPECT_EQ(r.Offset(1, -1), TBRect(11, 19, 30, 40));
}

TEST(TBStr, Formatted) {
  TBStr s;
  EXPECT_TRUE(s.SetFormatted("UNKNOWN FRAME %d\n", -3));
  EXPECT_STREQ(s.CStr(), "UNKNOWN FRAME -3\n");
  std::string long_text(500, 'x');
  s.SetFormatted("%s!", long_text.c_str());
  EXPECT_EQ(s.Length(), 501);
}

TEST(TBValue, AutoTyping) {
  struct Case {
    const char* text;
    TBValue::TYPE type;
  };
  const Case cases[] = {
      {"1", TBValue::TYPE_INT},        {"-21", TBValue::TYPE_INT},          {"1.0", TBValue::TYPE_FLOAT},
      {"-1e-05", TBValue::TYPE_FLOAT}, {"200 150", TBValue::TYPE_ARRAY},    {"1 2.5 -3", TBValue::TYPE_ARRAY},
      {"12dp", TBValue::TYPE_STRING},  {"Real Part", TBValue::TYPE_STRING}, {"", TBValue::TYPE_STRING},
      {"1 x", TBValue::TYPE_STRING},   {"0x10", TBValue::TYPE_STRING},      {"nan", TBValue::TYPE_STRING},
  };
  for (const auto& c : cases) {
    TBValue v;
    v.SetFromStringAuto(c.text);
    EXPECT_EQ(v.GetType(), c.type) << c.text;
  }
  // Out-of-range numbers saturate instead of overflowing.
  TBValue big;
  big.SetFromStringAuto("99999999999");
  EXPECT_EQ(big.GetInt(), 2147483647);
  big.SetFromStringAuto("-1e999");
  EXPECT_EQ(big.GetInt(), -2147483647 - 1);
  big.SetString("nan");
  EXPECT_EQ(big.GetInt(), 0);

  TBValue arr;
  arr.SetFromStringAuto("200 150");
  ASSERT_EQ(arr.GetArrayLength(), 2);
  EXPECT_EQ(arr.GetArray()->GetValue(1)->GetInt(), 150);
}

TEST(TBValue, ConversionsAndOwnership) {
  TBValue v(7);
  EXPECT_STREQ(v.GetString(), "7");
  EXPECT_DOUBLE_EQ(v.GetFloat(), 7.0);
  v.SetFloat(2.5);
  EXPECT_EQ(v.GetInt(), 2);
  v.SetString("3.75");
  EXPECT_DOUBLE_EQ(v.GetDouble(), 3.75);
  EXPECT_EQ(v.GetInt(), 3);
  v.SetString(v.GetString());  // self-assignment of its own text
  EXPECT_STREQ(v.GetString(), "3.75");

  struct Tracked : TBTypedObject {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
  };
  int deaths = 0;
  {
    TBValue owner;
    owner.SetObject(new Tracked(&deaths), TBValue::SET_TAKE_OWNERSHIP);
    TBValue copy(owner);
    owner.SetNull();
    EXPECT_EQ(deaths, 0);
    EXPECT_NE(copy.GetObject(), nullptr);
  }
  EXPECT_EQ(deaths, 1);
  Tracked stack_object(&deaths);
  {
    TBValue ref(&stack_object, TBValue::SET_AS_STATIC);
    EXPECT_EQ(ref.GetObject(), &stack_object);
  }
  EXPECT_EQ(deaths, 1);
}
