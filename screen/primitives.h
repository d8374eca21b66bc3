#pragma once
// Drawing primitives shared by every screen: item row, framed window, plain box, message box,
// notice box, key reads, choice mark and help row.

#include <string>
#include <string_view>
#include <vector>

// Code-page-437 glyphs of the frames and marks. Every frame has single lines left and top and
// double lines right and bottom.
constexpr char kTopLeft = '\xDA';      // ┌
constexpr char kTopRight = '\xB7';     // ╖
constexpr char kSide = '\xB3';         // │ left side
constexpr char kDoubleSide = '\xBA';   // ║ right side
constexpr char kBottomLeft = '\xD4';   // ╘
constexpr char kBottomRight = '\xBC';  // ╝
constexpr char kDash = '\xC4';         // ─ top border
constexpr char kDoubleDash = '\xCD';   // ═ bottom border
constexpr char kMarkGlyph = '\x04';    // ♦ mark of an active choice
constexpr char kCutMark = '\xAF';      // » the end of a text cut at its box
// The hint box that the title frame sets into its bottom border.
constexpr char kHintTopRight = '\xBF';    // ┐ right end of the hint box's top
constexpr char kHintBottomLeft = '\xBE';  // ╛ the hint box's left end, on the bottom border

// `count` copies of `glyph`; none for a count below 1.
std::string Repeat(char glyph, int count);

// One menu item at (column, row): "( )" in light cyan, then the label in white, on the
// current background.
void DrawItemRow(int column, int row, std::string_view label);
// A menu window's frame with its top line at (column, row): the counts size the top border's
// dashes, the body rows' blanks, the number of body rows and the bottom border's dashes; the
// lines are in frameColour with the title starred. A frame reaching below row 23 is lifted.
void DrawFrame(int column, int row, int dashCount, int padCount, int rowCount, int fillCount,
               int frameColour, std::string_view title);
// A plain box in the current colours with its top left corner at (column, row), innerWidth
// columns and innerRows rows inside its lines; the inside is blanked.
void DrawBox(int column, int row, int innerWidth, int innerRows);
// A one-line notice box at (column, row), width columns wide (held within 8 to 30), with text
// in yellow inside; a longer text runs over the right side. Every byte of the text shows as its
// glyph. Does not wait.
void MessageBox(int column, int row, int width, std::string_view text);
// Reads one key (presenting the screen first) and keeps it as the launcher's last key.
int ReadKey();
// Reads one key for a notice to be read: nothing is done with it.
void WaitKey();

// The widest text row a notice box holds.
constexpr int kNoticeTextWidth = 76;
// A framed notice of several rows in the message box's colours and frame, centred on the
// screen, with a blank on either side of the text. Every byte shows as its glyph; a row longer
// than kNoticeTextWidth is cut at the box with kCutMark in its last cell; rows beyond what the
// screen holds are left out.
void NoticeBox(const std::vector<std::string>& rows);
// Waits for one whole key: a key without a character is read with its scan code, so nothing
// of it is left for the next read. lastKey holds the character, or KeyCode::Extended for such a
// key.
void WaitWholeKey();
// The diamond of an active choice on item `item` of the window whose top left corner is at
// (column, row), on `background`.
void DrawMark(int column, int row, int item, int background);
// The help frame's left column and the width inside its lines.
constexpr int kHelpColumn = 14;
constexpr int kHelpInnerWidth = 52;
// One body row of the help frame on `row`, in the current colours.
void DrawHelpRow(int row);
