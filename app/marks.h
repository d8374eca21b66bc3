#pragma once
// The marks step of every main-loop pass: the choices' marks, and the PWAD panel when Enter on
// "PWAD" has asked for it.

// Marks of every choice; opens the PWAD panel once when it has been asked for, then rebuilds
// the main screen with every mark.
void DrawMarks();
