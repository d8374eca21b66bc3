#pragma once
// The engine chosen with F8, kept from one run to the next in bhrstart.eng: one line, CR LF,
// "Automatic", a port's name or "doom".

#include <string>
#include <string_view>
#include <vector>

#include "core/engines.h"

// An engine F8 offers: a port of the engine table, or the DOS game's doom when it leads to none.
struct InstalledEngine {
  std::string_view name;  // as bhrstart.eng spells it
  const Engine* port;     // nullptr for the DOS game
  std::string path;       // as the built-in interpreter finds it
};
// The engines installed here, looked up as the built-in interpreter looks up programs (the game
// directory, PATH, then the system's games folder): each port in the engine table's order, by
// its own name or as the doom that leads to it, then doom when it leads to no port.
std::vector<InstalledEngine> InstalledEngines();

// At start: engineChoice from bhrstart.eng, Automatic when there is none. A file that holds
// anything else, is no regular file or cannot be read is named in a notice over the first
// screen, left as it is, and Automatic plays.
void ReadEngineChoice();
// F8's Enter: `choice` plays from now on, also in place of an --engine of this run, and goes
// into bhrstart.eng when the file does not hold it yet. A write that fails says so in a notice;
// the choice holds for this run.
void TakeEngineChoice(std::string_view choice);
// The program the choice plays, for ChooseEngine: "" for Automatic, and for a chosen engine
// that is not installed, which engineChoiceGone then names.
std::string ChosenEngineProgram();
// The notice before the launch: a row in front of `rows` naming a chosen engine that is not
// installed, for which Automatic plays.
void AddChosenEngineGone(std::vector<std::string>& rows);
