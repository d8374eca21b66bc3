#pragma once
// The nine menu windows: drawing, the red cursor and the marks of the choices.

#include <string_view>

void DrawWindow(int w, int column, int row, int frameColour);
void DrawAllWindows(int active);
void PlaceCursor(int count, int item, int window, int column, int row);
void ShowEpisodeMap(std::string_view episodeText, std::string_view mapText);
// The diamond in the middle of item's "( )" of window w: on red when it is the item the active
// window highlights, on blue otherwise.
void MarkItem(int w, int item);
// The marks of every choice that is on, with the values and texts they bring.
void DrawChoiceMarks();
