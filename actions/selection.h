#pragma once
// What Enter does on the highlighted item of the active window.

// Enter on the active window's remembered item: switches the choice (one of a group, or on
// and off), reads what the item asks to be typed (episode and map, phone number, timer,
// skill, turbo), or runs its action (document, batch file, installation steps).
void SelectCurrentItem();
