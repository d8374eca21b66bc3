#pragma once
// The test seam of the working directory's list on the POSIX host: the list kept from the
// system's reports of each change can be turned off, to show the list read per action that
// other file systems get, and the reads of the directory for a list can be counted.

// Whether the list may be kept on the system's reports (it may unless told).
void KeepWorkingDirectoryListing(bool keep);
// How many times the working directory has been read for a list.
long WorkingDirectoryListingReads();
