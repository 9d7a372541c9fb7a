#include <gtest/gtest.h>

#include "app/shell/EventNames.h"

TEST(EventNames, EveryNamedTypeRoundTrips) {
  for (int type = tb::EVENT_TYPE_CLICK; type <= tb::EVENT_TYPE_CONTEXT_MENU; ++type) {
    const std::string& name = Ev.Name(tb::EVENT_TYPE(type));
    EXPECT_NE(name, "Unknown") << type;
    EXPECT_EQ(Ev.Type(name), type) << name;
  }
  EXPECT_EQ(Ev.Name(tb::EVENT_TYPE_MULTI_GESTURE), "MGESTURE");
  EXPECT_EQ(Ev.Name(tb::EVENT_TYPE_CONTEXT_MENU), "CMENU");
}

TEST(EventNames, TypesWithoutNameAreUnknown) {
  for (int type : {-1, 15, 16, 99}) EXPECT_EQ(Ev.Name(tb::EVENT_TYPE(type)), "Unknown") << type;
}

TEST(EventNames, NamesAreMatchedExactly) {
  for (const char* name : {"Unknown", "click", " CLICK", "CLICK ", ""})
    EXPECT_EQ(Ev.Type(name), -1) << '"' << name << '"';
}
