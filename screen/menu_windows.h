#pragma once
// The nine menu windows: drawing, the red cursor and the marks of the choices.

#include <string_view>

// Window w's frame in frameColour and its items, with the top left corner at (column, row).
void DrawWindow(int w, int column, int row, int frameColour);
// The nine windows at their places in light blue, then window `active` again on top in the
// active frame colour.
void DrawAllWindows(int active);
// The hint line and every window, then the red cursor on item `item` (at most `count`, or the
// window's last item when its items stand in several columns) of `window` standing at (column,
// row).
void PlaceCursor(int count, int item, int window, int column, int row);
// The start map's episode and map texts where the MAP window's first item shows them.
void ShowEpisodeMap(std::string_view episodeText, std::string_view mapText);
// The diamond in the middle of item's "( )" of window w: on red when it is the item the active
// window highlights, on blue otherwise.
void MarkItem(int w, int item);
// The marks of every choice that is on, with the values and texts they bring.
void DrawChoiceMarks();
