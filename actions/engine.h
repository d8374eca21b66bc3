#pragma once
// Which program plays the game, and the line a source port understands.

// Chooses the engine into the launcher state: the program given with --engine; else the engine
// chosen with F8, when it is installed; else, with no interpreter of the user's own named by
// COMSPEC, the "doom" the built-in interpreter finds (the game directory, PATH, then the
// system's games folder), or the first port found the same way when there is none. The file it
// comes to through its links names the port; any other program is no port. Nothing is started
// to ask.
void ChooseEngine();
// The engine's arguments into engineLine and the rows of what was changed for it into
// engineChanges. A port's come from the game's pieces and its row of the engine table: the
// program, the options as it spells them and without what it is never given, the numbers in its
// ranges, every file as it is spelled on disk (a missing one left out, and no -file without
// names), and the add-on's patch with -deh when the directory has it. Any other program gets
// the DOS line's words.
void BuildEngineLine();
