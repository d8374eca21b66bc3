/*
 * Checks that a pending pwadRequest opens the PWAD menu a single time, and that the launcher
 * screen is then drawn again from the state, with the cursor back on its item.
 */
#include "app/pwad_request.h"

#include "console/console.h"
#include "core/launcher_state.h"
#include "core/navigation.h"
#include "core/rules.h"
#include "screen/menu_windows.h"
#include "support/test_support.h"

using PwadRequestTest = LauncherTest;

TEST_F(PwadRequestTest, PwadRequestOpensTheMenuOnceAndRebuildsTheScreen) {
  launcher.pwadRequest = 1;
  launcher.gameDeathMatch = 1;
  launcher.mapPick[3] = 1;
  launcher.moveMode = 0;
  Highlight(ItemOf(&launcher.pwadRequest));
  ActivateWindow(launcher.currentWindow);
  // Blanks the screen, so that the frames and texts checked below must come from the rebuild.
  SetBackColour(0);
  ClearScreen();
  Keys(Key::Esc);  // leaves the menu; a second opening would find no key
  ApplyChoiceRules();
  DrawChoiceMarks();
  OpenRequestedPwadMenu();
  EXPECT_TRUE(Exists("pwads"));
  EXPECT_EQ(launcher.pwadRequest, 0);
  EXPECT_TRUE(RowsAre(
      1, {"┌──────────────────────────*BRASSHOLLOWRUN STARTUP*───v1.1───*Morwenglas*─────╖"}));
  EXPECT_TRUE(RowsAre(
      4, {"│        │(♦)DeathMatch    ║   │ ( )2 Players ║   │( )Modem        ║          ║"}));
  // The test sets only mapPick[3]; Episode 2, Map 2 and the Levels mark follow from that pick.
  EXPECT_TRUE(RowsAre(
      11, {"│ │( )Skill:    [1-5]  ║    │( )Episode:2 Map:2   ║     │ (♦)Levels   ║       ║"}));
  EXPECT_TRUE(RowsAre(
      13, {"│ │( )Turbo:    [1-250]║    │(♦)Claustrophobia    ║     ╘═════════════╝       ║"}));
  // The cursor is back on PWAD; the request's own mark went with the old screen.
  EXPECT_EQ(ScreenText(30, 21, 7), "( )PWAD");
  // The cells count from 0, so this is row 21, column 30.
  EXPECT_EQ(console.cells[20][29].bg, 4);
  EXPECT_EQ(ScreenText(7, 25, 33), "Allows you to add external PWADs.");
  EXPECT_EQ(BackgroundRow(25), "111111" + std::string(67, '0') + "1111111");
}
