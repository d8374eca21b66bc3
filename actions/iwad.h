#pragma once
// Which IWAD a source port will play the add-on on: looked for where the ports look for one,
// and known by its contents, not by its name.

#include <string>
#include <vector>

// Looks for the IWAD into the launcher state: in the game directory, then in the places the
// ports look in after it (DOOMWADDIR, each entry of DOOMWADPATH, on Linux the XDG data
// folders), in each for the IWAD file names of core/iwad_kinds.h ignoring case. A candidate that
// is no IWAD, cannot be read, is cut short or is no regular file (a named pipe, a device, a
// folder) is passed over at once. The first DOOM, The Ultimate DOOM or Freedoom: Phase 1 found
// goes into iwadPath and iwadKind; the shareware DOOM, DOOM II and the like are never chosen
// (chocolate-doom and crispy-doom refuse any -file with the shareware one), and the nearest to
// what the add-on needs among those found goes into iwadOtherPath and iwadOtherKind. Hold the
// directory listing around it (platform/files.h): it looks the game directory up once.
void FindIwad();

// The row F9 shows for the IWAD after FindIwad, one text that the caller cuts into notice rows
// (a path may be long): "IWAD: /usr/share/games/doom/freedoom1.wad, Freedoom: Phase 1", or,
// with none chosen, "IWAD: none found that BHR plays on; the port chooses one itself".
std::string IwadRowText();

// The rows of the notice when FindIwad chose none, each within the notice's width: what was
// found instead and where ("Only freedoom2.wad (Freedoom: Phase 2) was found, in
// /usr/share/games/doom."), or that nothing was; what the add-on needs ("BHR needs DOOM, The
// Ultimate DOOM or Freedoom: Phase 1."); and where to put it.
std::vector<std::string> IwadMissingRows();
