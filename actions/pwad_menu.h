#pragma once
// The panel of extra add-on files (*.wad) of the working directory.

void PwadMenu();
void DrawPwadPanel();
void FillPwadPage();
void PwadPageForward();
void PwadPageBack();
void ChoosePwad();
