#pragma once
// What the POSIX host's files give its other modules.

// Copies everything that can be read from descriptor `in` to descriptor `out`, reads and writes
// interrupted by a signal taken up again; false when a read or a write failed.
bool CopyWhole(int in, int out);

// For tests: whether the working directory's list may be kept on the system's reports of its
// changes (it may unless told), and how many times the working directory has been read for a
// list.
void KeepWorkingDirectoryListing(bool keep);
long WorkingDirectoryListingReads();
