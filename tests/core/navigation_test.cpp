/*
 * Checks the item count, current item and position that ActivateWindow leaves in the shared
 * launcher state.
 */
#include "core/navigation.h"

#include "core/launcher_state.h"
#include "support/test_support.h"

using NavigationTest = LauncherTest;

TEST_F(NavigationTest, ActivateWindowOutsideOneToNineChangesNothing) {
  ActivateWindow(Patches);
  launcher.currentItem = 3;
  // 0 and 10 are the nearest values outside the range.
  for (int w : {0, 10, -1}) {
    ActivateWindow(w);
    EXPECT_EQ(launcher.itemCount, 4);
    EXPECT_EQ(launcher.currentItem, 3);
    EXPECT_EQ(launcher.activeX, 57);
    EXPECT_EQ(launcher.activeY, 8);
  }
}

TEST_F(NavigationTest, ComPortCountsItsRowsNotItsItems) {
  launcher.windowItem[ComPort] = 4;
  ActivateWindow(ComPort);
  // The remembered item 4 is restored although it exceeds this count.
  EXPECT_EQ(launcher.itemCount, 2);
  EXPECT_EQ(launcher.currentItem, 4);
}
