// Whether closeCollect flushes each kept file and its folder to disk (the
// default). A collection run makes one file and must not report it kept
// before it is on disk. A trap listener makes one small record per trap:
// a disk flush per record (milliseconds) would bound it far below the rate
// a trap storm needs, so it turns the flush off. Its records stay atomic
// (written under a temporary name, renamed when complete); only a crash of
// the machine may lose the newest ones.
#pragma once

void setCollectFilesSynced(bool synced);
