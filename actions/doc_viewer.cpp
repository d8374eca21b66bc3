#include "actions/doc_viewer.h"

void DocumentViewer() {}
void DrawDocHeader() {}
void WaitPageKey() {}
