#pragma once
// What Enter does on the highlighted item of the active window.

void SelectCurrentItem();
