#pragma once
// The panel of extra add-on files (*.wad) of the working directory.

// The PWAD panel: empties "pwads" and the extra file list, then lists the working
// directory's *.wad files 19 at a time on a red panel at the right; Up and Down move the
// cursor (past the last row to the next page, past the first back to the first page), Enter
// adds the file under the cursor to extraPwads, Esc ends and redraws the title frame.
void PwadMenu();
// The empty red panel with its "PWADS" title, columns 65 to 80, rows 2 to 22.
void DrawPwadPanel();
// Takes the next 19 names of the running search into the page's entries 2 to 20 and writes
// each one that differs from the entry before it on its row.
void FillPwadPage();
// With the cursor moved past the last entry: the next page, cursor on its first entry.
void PwadPageForward();
// The first page again, cursor on its last entry; the search starts afresh at the next key.
void PwadPageBack();
// Adds the name under the cursor to extraPwads, with a notice, when that row shows a name; a
// name extraPwads has no room for whole is left out, with a notice that says so.
void ChoosePwad();
