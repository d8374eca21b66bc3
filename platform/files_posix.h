#pragma once
// What the POSIX host's files give its other modules.

// Copies everything that can be read from descriptor `in` to descriptor `out`, reads and writes
// interrupted by a signal taken up again; false when a read or a write failed.
bool CopyWhole(int in, int out);
