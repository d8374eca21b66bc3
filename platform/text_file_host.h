#pragma once
// The host half of the text files, used only by platform/text_file.cpp: opening, reading,
// writing and putting new content in place. Every operation that fails calls FailTextFile
// with the DOS error number and does not return.

#include <cstddef>
#include <string>

#include "platform/text_file.h"

// Resolves the name (ignoring case) into file.path and opens it for reading.
void HostOpenForReading(TextFile& file);
// Up to `size` bytes into `buffer`; 0 at the physical end.
size_t HostRead(TextFile& file, char* buffer, size_t size);
// Resolves the name into file.path, refuses what may not be written, and opens a hidden file
// beside it that takes the new content until HostCommit.
void HostCreateForWriting(TextFile& file);
void HostWrite(TextFile& file, const char* data, size_t size);
// Flushes (to the disk when the file is durable), closes, and puts the new content in place.
void HostCommit(TextFile& file);
void HostCloseReading(TextFile& file);
// After a failure: closes the handle and removes new content that has not taken its name.
// The old file stays as it was.
void HostDiscard(TextFile& file);

// Ends the program through the fatal I/O stop, or throws FileFailed for a file that fails
// softly; the file is discarded and forgotten first.
[[noreturn]] void FailTextFile(TextFile& file, int errorNumber, unsigned place);
// Throws FileRefused with the reason; the file is discarded and forgotten first.
[[noreturn]] void RefuseTextFile(TextFile& file, std::string reason);
