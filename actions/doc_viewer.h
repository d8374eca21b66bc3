#pragma once
// The documentation file "bhr.txt", page by page.

// Reads the first 220 lines of "bhr.txt" and shows them in nine pages, yellow on magenta,
// each with a prompt on row 25, until Esc; leaves the screen cleared.
void DocumentViewer();
// Clears the screen and writes the "-*BHR.TXT*-" header on row 13, from where the lines of the
// first page scroll it up to row 1.
void DrawDocHeader();
// Waits for Page Up, Page Down (only to a page that exists) or Esc, turns the page or asks
// to quit, and clears the screen for the page to come.
void WaitPageKey();
