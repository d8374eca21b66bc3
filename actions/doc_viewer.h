#pragma once
// The documentation file "bhr.txt", page by page.

void DocumentViewer();
void DrawDocHeader();
void WaitPageKey();
