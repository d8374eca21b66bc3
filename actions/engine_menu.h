#pragma once
// The engine panel that F8 opens.

// A red panel in the middle of the screen listing Automatic and the engines installed here,
// each with its path (a long one by its end) and what it can do; the engine chosen now carries
// the diamond. Up and Down or a name's first letter move the cursor, Enter chooses the engine
// under it (TakeEngineChoice), Esc leaves the choice as it was. The caller redraws the screen.
void EngineMenu();
