#pragma once
// What Enter on "PWAD" asked for: the PWAD panel, opened by the main loop over the finished
// screen.

// Opens the PWAD panel once when it has been asked for, then rebuilds the main screen with every
// mark.
void OpenRequestedPwadMenu();
