#pragma once
// Small WAD files for the tests: the header, a few bytes of data for each lump, then the lump
// directory, as the games write them.

#include <string>
#include <string_view>
#include <vector>

#include "core/iwad_kinds.h"

// A WAD of `type` ("IWAD", "PWAD") holding lumps of these names.
std::string WadBytes(std::string_view type, const std::vector<std::string>& lumps);
// The lumps of a small IWAD of the kind: the maps and marks its identification reads, and a
// palette as every IWAD has.
std::vector<std::string> IwadLumps(IwadKind kind);
// A small IWAD of the kind.
std::string IwadBytes(IwadKind kind);
