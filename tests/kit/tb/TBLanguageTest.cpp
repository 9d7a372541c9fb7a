#include <gtest/gtest.h>

#include <string>

#include "TBImageTestFiles.h"
#include "tb_language.h"

using namespace tb;

TEST(TBLanguage, LooksUpTextsWithFallbacks) {
  TBLanguage language;
  ASSERT_TRUE(language.LoadData("ok OK\nselectall Select All\nquoted \"a: b, c\"\n"));
  struct Case {
    const char* key;
    const char* fallback;
    std::string expected;
  };
  const Case cases[] = {
      {"ok", nullptr, "OK"},
      {"ok", "ignored", "OK"},
      {"selectall", nullptr, "Select All"},
      {"quoted", nullptr, "a: b, c"},
      {"absent", "Fallback", "Fallback"},
      {"absent", nullptr, "<TRANSLATE:absent>"},
  };
  for (const Case& c : cases) EXPECT_EQ(language.GetString(TBID(c.key), c.fallback), c.expected) << c.key;
}

TEST(TBLanguage, MissingTextsStayValidSideBySide) {
  TBLanguage language;
  const char* first = language.GetString(TBID("first_missing"));
  const char* second = language.GetString(TBID("second_missing"));
  EXPECT_STREQ(first, "<TRANSLATE:first_missing>");
  EXPECT_STREQ(second, "<TRANSLATE:second_missing>");
}

TEST(TBLanguage, LaterLoadsAddAndReplaceUntilCleared) {
  tbtest::ImageFolder folder("language");
  const std::string file = folder.WriteText("lng.tb.txt", "yes Yes\nno No\n");
  TBLanguage language;
  ASSERT_TRUE(language.Load(file.c_str()));
  ASSERT_TRUE(language.LoadData("no Nope\n"));
  EXPECT_STREQ(language.GetString(TBID("yes")), "Yes");
  EXPECT_STREQ(language.GetString(TBID("no")), "Nope");

  EXPECT_FALSE(language.Load(folder.Path("absent.tb.txt").c_str()));
  EXPECT_STREQ(language.GetString(TBID("yes")), "Yes");  // a failed load keeps what was there

  language.Clear();
  EXPECT_STREQ(language.GetString(TBID("yes"), "-"), "-");
}
