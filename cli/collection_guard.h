// What `pelmora` does around a configuration request so that its result is
// honest: the output folder is checked before the module sends anything, an
// interrupted run removes its temporary file, and success is reported only
// for a file that was kept.
#pragma once

#include <string>
#include <vector>

#include "hostapi/module_api.h"

// The folder the collection files go to: dir when given, else
// PELMORA_COLLECT_DIR, else the current directory.
std::string collectionFolder(const std::string& dir);

// True when folder is a directory this process can create files in (it
// creates and removes a hidden probe file); else false with the reason.
bool folderTakesFiles(const std::string& folder, std::string& reason);

// From now on SIGTERM and SIGINT remove the temporary collection files of
// this process, then end it as the signal would have.
void removeTemporariesOnTermination();

// For a configuration command's prepare step, before the module is loaded:
// the folder of the collection files must take files (else false with the
// usage error), and termination signals remove temporary files from then on.
bool guardCollection(std::string& error);

// callRequest for a configuration request, true only when the request was
// true and a collection file was kept: the module's result does not depend
// on closing its file, so a write that failed (a full disk) would otherwise
// be reported with the path of an older file. Says so on standard error.
bool callRequestKeepingAFile(RequestFn request, const std::vector<std::string>& parameters);
