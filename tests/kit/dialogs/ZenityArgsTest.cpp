#include <gtest/gtest.h>

#include <algorithm>

#include "dialogs/dlg_zenity.h"

namespace {

bool Has(const std::vector<std::string>& args, const std::string& arg) {
  return std::find(args.begin(), args.end(), arg) != args.end();
}

TEST(ZenityArgs, ValuesStayValuesWhateverTheyHold) {
  const auto args = dialogs::zenity::OpenFileArgs("--help; rm -rf ~", "-x $(y)");
  EXPECT_EQ(args.front(), "zenity");
  EXPECT_TRUE(Has(args, "--title=--help; rm -rf ~"));
  EXPECT_TRUE(Has(args, "--filename=-x $(y)"));
  EXPECT_EQ(args.size(), 4u);
}

TEST(ZenityArgs, SavePanelAsksBeforeReplacing) {
  const auto args = dialogs::zenity::SaveFileArgs("Export Workspace", "Default.qvw");
  EXPECT_TRUE(Has(args, "--save"));
  EXPECT_TRUE(Has(args, "--confirm-overwrite"));
  EXPECT_TRUE(Has(args, "--filename=Default.qvw"));
  EXPECT_FALSE(Has(dialogs::zenity::OpenFileArgs("Open", ""), "--filename="));
}

TEST(ZenityArgs, MessageKindFollowsButtonsAndIcon) {
  using dialogs::Buttons;
  using dialogs::Icon;
  EXPECT_EQ(dialogs::zenity::MessageArgs("t", "m", Icon::Info, Buttons::Ok)[1], "--info");
  EXPECT_EQ(dialogs::zenity::MessageArgs("t", "m", Icon::Warning, Buttons::Ok)[1], "--warning");
  EXPECT_EQ(dialogs::zenity::MessageArgs("t", "m", Icon::Error, Buttons::Ok)[1], "--error");
  EXPECT_EQ(dialogs::zenity::MessageArgs("t", "m", Icon::Error, Buttons::YesNo)[1], "--question");
  EXPECT_TRUE(Has(dialogs::zenity::ColorArgs("c", {1, 2, 3}), "--color=#010203"));
}

}  // namespace
