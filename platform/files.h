#pragma once
// DOS-style names and the directory search of the working directory.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A valid DOS 8.3 name: 1-8 characters, optionally "." and 1-3 more, none of them a blank,
// a control character or one of the characters DOS forbids in names.
bool IsValidDosName(std::string_view name);
// DOS wildcard match ("*.wad", "BHRSTART.CFG", "?"), ignoring case.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);
// The same name in any case (ASCII letters only, as on the target).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
// An ASCII letter in upper case; every other byte as it is.
char UpperDosChar(char c);
// The name with every ASCII letter in upper case.
std::string UpperDosName(std::string_view name);
// The existing entry of the working directory that matches `name` ignoring case (the exact
// spelling first), or `name` itself when there is none.
std::string ResolveDosName(std::string_view name);
bool FileExists(std::string_view name);  // ignoring case; regular files only
bool FolderExists(std::string_view path);

// The entries of `folder` ("" is the working directory) named as one of `names` ignoring case,
// by their names on disk, in the order of `names` and for each the exact spelling first; every
// entry once, whatever it is (a file, a folder, a link).
std::vector<std::string> EntriesNamed(std::string_view folder,
                                      std::span<const std::string_view> names);
// `leaf` in `folder` ("" is the working directory: `leaf` alone).
std::string PathInFolder(std::string_view folder, std::string_view leaf);
// The folder part of a path ("" when it has none) and its last part.
std::string FolderOfPath(std::string_view path);
std::string LeafOfPath(std::string_view path);
// The path from the root: as it is when it is one, else in the working directory.
std::string FullPath(std::string_view path);

// At most one read of the working directory for a whole action. While held (holds nest), the
// lookups above that need the working directory's entries (a name not found as spelled, and the
// program lookup of the built-in interpreter) read them once and answer from that list; the list
// is read again after the launcher changed the directory itself (a file it wrote, an outside
// program it ran), and dropped when the last hold ends. Without a hold, every such lookup reads
// the directory. Where the system reports every change to the directory, the list is read once
// for the whole run instead, held or not, and kept as the directory is from the reports. Where
// the host's file system ignores case itself, there is nothing to read.
void HoldDirectoryListing();
void ReleaseDirectoryListing();
// The working directory may have changed: a held list is read again when next needed.
void DirectoryListingChanged();
// HoldDirectoryListing for its own life, so that a refused file or a stop cannot leave it held.
struct DirectoryListingHold {
  DirectoryListingHold() { HoldDirectoryListing(); }
  ~DirectoryListingHold() { ReleaseDirectoryListing(); }
  DirectoryListingHold(const DirectoryListingHold&) = delete;
  DirectoryListingHold& operator=(const DirectoryListingHold&) = delete;
};

// Up to `size` bytes of the file at `path` from `offset` into `bytes`, and the file's size into
// `fileSize`. Only a regular file is read: a named pipe, a device or a folder is passed over at
// once, never opened to wait on. False for anything but a regular file, for a file that cannot
// be read, and when the file holds fewer bytes there than asked for.
bool ReadFileBytes(std::string_view path, uint64_t offset, uint64_t size, std::string& bytes,
                   uint64_t& fileSize);

// The places after the game directory where DOOM's source ports look for an IWAD, in their
// order, each a folder or a file: the folder DOOMWADDIR names; each entry of DOOMWADPATH (':'
// between them, ';' on Windows); on Linux then $XDG_DATA_HOME/games/doom ($HOME/.local/share
// when XDG_DATA_HOME is unset or empty) and, for each folder of $XDG_DATA_DIRS
// (/usr/local/share:/usr/share when unset or empty), its games/doom and its doom. A variable
// that is unset or empty, and an empty entry, name no place.
std::vector<std::string> IwadPlaces();

// A new folder in the system's scratch space in which `leaf` stands for the file `target`: a
// link to it, or a copy where no link can be made. Returns the folder's full path; "" when it
// could not be made, with the system's reason in `failure`.
std::string MakeScratchFolderWith(std::string_view leaf, std::string_view target,
                                  std::string& failure);
// Removes a folder MakeScratchFolderWith made, with everything in it (links as links).
void RemoveScratchFolder(std::string_view folder);

// The host's running directory search; only the host half of this module knows its insides.
struct HostSearch;

// Directory search: first and next match of a pattern with an attribute mask. Names are
// reported in upper case; mask 32 finds regular files that are not hidden. A step that finds
// nothing leaves `name` as it was.
struct SearchRecord {
  std::string name;  // the found name, at most 12 characters
  std::string pattern;
  int attributes = 0;
  HostSearch* handle = nullptr;  // the running search; read on demand, never all at once
};
constexpr int kArchiveAttribute = 32;
bool FindFirst(std::string_view pattern, int attributes, SearchRecord& search);
bool FindNext(SearchRecord& search);
void EndSearch(SearchRecord& search);
