#pragma once
// The nine menu windows: drawing, the red cursor and the marks of the choices.

#include <string_view>

void DrawWindow(int w, int column, int row, int frameColour);
void DrawAllWindows(int active);
void PlaceCursor(int count, int item, int window, int column, int row);
void ShowEpisodeMap(std::string_view episodeText, std::string_view mapText);
// Marks of every choice; also opens the PWAD menu when it has been asked for.
void DrawMarks();
