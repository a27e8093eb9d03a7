// For the host process, not the module: the lines of one log category go to
// a function of the host instead of the log (whatever the log level). The
// command-line host takes the module's outcome report this way; with no tap
// set, every line goes to the log as before.
#pragma once

using LogTapFunction = void (*)(const char* text, void* context);

// Sets the tap of `category` (one at a time); a null function removes it.
void setLogTap(int category, LogTapFunction tap, void* context);
