#include "core/launcher_state.h"

#include "support/test_support.h"

using LauncherStateTest = LauncherTest;

TEST_F(LauncherStateTest, ActivateWindowOutsideOneToNineChangesNothing) {
  ActivateWindow(Patches);
  launcher.currentItem = 3;
  for (int w : {0, 10, -1}) {
    ActivateWindow(w);
    EXPECT_EQ(launcher.itemCount, 4);
    EXPECT_EQ(launcher.currentItem, 3);
    EXPECT_EQ(launcher.activeX, 57);
    EXPECT_EQ(launcher.activeY, 8);
  }
}

TEST_F(LauncherStateTest, ComPortCountsItsRowsNotItsItems) {
  launcher.windowItem[ComPort] = 4;
  ActivateWindow(ComPort);
  EXPECT_EQ(launcher.itemCount, 2);
  EXPECT_EQ(launcher.currentItem, 4);
}

TEST_F(LauncherStateTest, ShortTextsAreCutAt255) {
  std::string text;
  SetShortText(text, std::string(300, 'x'));
  EXPECT_EQ(text.size(), 255u);
}
