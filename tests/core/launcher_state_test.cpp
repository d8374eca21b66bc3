/*
 * Checks that SetShortText stores 255 characters when given a text of 300.
 */
#include "core/launcher_state.h"

#include "support/test_support.h"

using LauncherStateTest = LauncherTest;

TEST_F(LauncherStateTest, ShortTextsAreCutAt255) {
  std::string text;
  SetShortText(text, std::string(300, 'x'));
  EXPECT_EQ(text.size(), 255u);
}
