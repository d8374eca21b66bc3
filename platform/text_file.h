#pragma once
// Text files in the working directory, as the launcher reads and writes them: CR LF written,
// a line ends at CR (an LF right after it belongs to the line end) or at an LF alone, as
// files written on Unix have it; byte 26 or the physical end ends the text, texts are cut at 255
// characters. Every operation checks its result and calls the fatal I/O stop with the DOS error
// number. Names resolve ignoring case.

#include <cstdint>
#include <string>
#include <string_view>

struct TextFile {
  std::string name;      // as assigned by the program
  intptr_t handle = -1;  // the host's open file; -1 when closed
  bool writing = false;
  std::string path;      // the entry actually used, after case-insensitive resolution
  std::string tempPath;  // writing: the new content goes here and replaces `path` on close;
                         // empty when `path` itself is written over (see RewriteFile)
  std::string out;       // writing: bytes not yet written
  char in[65536];        // reading: the buffer
  size_t inPos = 0;
  size_t inLen = 0;
  bool ended = false;       // reading: byte 26 or the physical end was reached
  bool durable = false;     // writing: flush to the disk before the new content takes the name
  int unfinishedSlot = -1;  // writing: where the temp file is noted for a signal that ends us
  // A failure throws FileFailed in place of the fatal I/O stop.
  bool failsSoftly = false;
};

// Names the file; also ends `durable` and `failsSoftly` (set them after assigning: `durable` for
// the files users keep, `failsSoftly` for a file whose failure the launcher says and goes on).
void AssignFile(TextFile& file, std::string_view name);
// Opens for reading; a missing file is error 2.
void ResetFile(TextFile& file);
// Creates or empties the file. The old content stays whole until CloseFile puts the new one
// in its place, so a write that fails half-way never leaves a half-written file behind.
// A file that cannot be replaced without changing it otherwise (it has more names, another
// owner, or its directory takes no new file) is written over in place at CloseFile and
// flushed: it keeps its links, owner and mode. Every file keeps its mode.
void RewriteFile(TextFile& file);
void WriteString(TextFile& file, std::string_view text);
void WriteNumber(TextFile& file, int64_t value);
void WriteLineEnd(TextFile& file);
// Characters up to the line end, at most 255; the rest of the line stays unread.
std::string ReadText(TextFile& file);
// Skips past the next line end.
void SkipLine(TextFile& file);
// ReadText, then SkipLine.
std::string ReadLineText(TextFile& file);
// Passes over characters up to code 32, takes the next run above 32 (its first 32 count) as a
// whole number; error 106 when it is none. 0 at the end of the text.
int32_t ReadNumber(TextFile& file);
void CloseFile(TextFile& file);

// Thrown in place of the fatal I/O stop by a file that fails softly: the DOS error number of
// the failure. The file was discarded and closed; an old file of the name stays as it was.
struct FileFailed {
  int errorNumber;
};

// Thrown instead of using a file that is no regular file: a named pipe or a device would
// block or never end, and writing one would reach whatever it stands for. Directories are
// not refused this way: one in the way is DOS error 5, as on the target. The launcher says
// why and goes on with nothing changed, or ends with exit code 1 before its first screen.
struct FileRefused {
  std::string reason;  // "bhrstart.cfg is a named pipe, not a regular file"
};
// Throws FileRefused when the entry a name stands for (ignoring case, through links) is there
// but is no regular file, a directory included; nothing when it is a file or missing. For a
// name that is about to be made by a copy, which would write into a directory or over a
// device.
void RefuseAnythingButAFile(std::string_view name);
// The reason text of FileRefused: the name as found, what it is or leads to.
std::string NotAFileReason(std::string_view name, std::string_view kind, bool throughLink);

// The file a name stands for when new content replaces it: a symbolic link is followed to
// its end, even when nothing exists there yet, so the link stays and its target gets the
// content. Any other name is returned as it is.
std::string FollowLinks(const std::string& path);

// Hidden files holding new content that has not yet taken its name (a text file being
// written, the built-in copy's target). A signal that ends the program at once removes them
// with RemoveUnfinishedFiles, which is async-signal-safe, so no half-made file stays behind.
// NoteUnfinishedFile gives the slot to pass to ForgetUnfinishedFile, or -1 when all are taken.
int NoteUnfinishedFile(const std::string& path);
void ForgetUnfinishedFile(int slot);
void RemoveUnfinishedFiles();

// The DOS error number for a host errno; `writing` tells a refused write (101) apart.
int DosErrorFromErrno(int hostError, bool writing);
