#include "sim/Channel.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string printed(const std::set<Channel>& chans) {
  std::ostringstream out;
  out << chans;
  return out.str();
}

TEST(ChannelTest, ConstructorsGiveCodesAndNames) {
  struct Case {
    Channel ch;
    int code;
    const char* name;
  };
  const Case cases[] = {
      {CH_RFnx(0), 0, "CH_RF0x"},
      {CH_RFny(63), 127, "CH_RF63y"},
      {CH_RFnz(63), 319, "CH_RF63z"},
      {CH_RFnxy(5, true), 11, "CH_RF5y"},
      {CH_ACQnxy(0, false), 160, "CH_ACQ0x"},
      {CH_ACQnxy(31, true), 223, "CH_ACQ31y"},
      {CH_GRADn(0), 128, "B0"},
      {CH_GRADn(3), 131, "GZ"},
      {CH_GRADn(4), 132, "CH_132"},
      {CH_GRADn(31), 159, "CH_159"},
      {CH_USERn(0), 1024, "CH_1024"},
      {CH_QF0, 513, "CH_513"},
      {CH_QFpm3, 522, "CH_QFpm3"},
      {CH_RFONLY, 512, "CH_RFONLY"},
      {CH_NONE, -1, "CH_NONE"},
      {static_cast<Channel>(-2), -2, "CH_-2"},
      {static_cast<Channel>(224), 224, "CH_224"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.ch, c.code);
    EXPECT_EQ(chname(c.ch), c.name) << c.code;
  }
}

TEST(ChannelTest, ConstructorsRefuseIndicesOutOfRange) {
  EXPECT_THROW(CH_GRADn(32), std::out_of_range);
  EXPECT_THROW(CH_USERn(64), std::out_of_range);
  EXPECT_THROW(CH_RFnx(64), std::out_of_range);
  EXPECT_THROW(CH_RFnz(-1), std::out_of_range);
  EXPECT_THROW(CH_ACQnxy(32, false), std::out_of_range);
  EXPECT_THROW(CH_RFidx(CH_RFONLY), std::out_of_range);
}

TEST(ChannelTest, Classifiers) {
  EXPECT_TRUE(CH_isRFx(static_cast<Channel>(0)));
  EXPECT_FALSE(CH_isRFy(static_cast<Channel>(0)));
  EXPECT_FALSE(CH_isRF(static_cast<Channel>(128)));
  EXPECT_FALSE(CH_isRF(static_cast<Channel>(255)));
  EXPECT_TRUE(CH_isRF(static_cast<Channel>(256)));
  EXPECT_TRUE(CH_isRF(static_cast<Channel>(511)));
  EXPECT_TRUE(CH_isRFz(static_cast<Channel>(511)));
  EXPECT_TRUE(CH_isACQ(static_cast<Channel>(224)));
  EXPECT_TRUE(CH_isACQx(static_cast<Channel>(224)));
  EXPECT_FALSE(CH_isACQy(static_cast<Channel>(224)));
  EXPECT_EQ(CH_RFidx(static_cast<Channel>(224)), 32);
  EXPECT_EQ(CH_RFidx(static_cast<Channel>(223)), 31);
  EXPECT_EQ(CH_RFidx(CH_RFnz(7)), 7);
  EXPECT_EQ(CH_RFidx(CH_RFny(7)), 7);
  EXPECT_TRUE(CH_isQF(CH_QF0));
  EXPECT_TRUE(CH_isQF(CH_QFpm3));
  EXPECT_FALSE(CH_isQF(CH_RFONLY));
  EXPECT_FALSE(CH_isQF(static_cast<Channel>(523)));
  for (const Channel negative : {CH_NONE, static_cast<Channel>(-2)}) {
    EXPECT_FALSE(CH_isRF(negative) || CH_isRFxy(negative) || CH_isRFx(negative) || CH_isRFy(negative) ||
                 CH_isRFz(negative) || CH_isACQ(negative) || CH_isACQx(negative) || CH_isACQy(negative) ||
                 CH_isQF(negative));
  }
}

TEST(ChannelTest, SetsPrintInCodeOrder) {
  EXPECT_EQ(printed({}), "{}");
  EXPECT_EQ(printed({static_cast<Channel>(1), static_cast<Channel>(0)}), "{CH_RF0x,CH_RF0y,}");
  EXPECT_EQ(printed({CH_RFONLY, CH_NONE, static_cast<Channel>(128)}), "{CH_NONE,B0,CH_RFONLY,}");
}

}  // namespace
