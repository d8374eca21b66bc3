#include "actions/pwad_menu.h"

void PwadMenu() {}
void DrawPwadPanel() {}
void FillPwadPage() {}
void PwadPageForward() {}
void PwadPageBack() {}
void ChoosePwad() {}
