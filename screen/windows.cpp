/*
 * Gives the window drawing functions empty bodies, so calls draw nothing.
 */
#include "screen/windows.h"

void DrawWindow(int, int, int, int) {}
void DrawAllWindows(int) {}
void PlaceCursor(int, int, int, int, int) {}
void ShowEpisodeMap(std::string_view, std::string_view) {}
void DrawMarks() {}
