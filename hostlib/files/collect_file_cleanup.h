// For the host process, not the module: removes the temporary files of every
// collection file of this process that is still being written. It is
// async-signal-safe (no locks, no allocation), so a host calls it from its
// SIGTERM/SIGINT handler before the process ends: an interrupted collection
// then leaves nothing behind. Returns how many files it removed, so the
// handler can say what was removed.
#pragma once

int removeCollectTemporaries();

// Removes, in the folder collection files go to (PELMORA_COLLECT_DIR, else the
// current folder), the temporary files of processes that no longer run
// (killed outright, or a crash of the machine). A host that runs long (a trap
// listener) calls it when it starts; otherwise it happens with the first
// file made in a folder.
void removeStaleCollectTemporaries();
