// The parts of a collection file's name that both platforms make alike.
#pragma once

#include <string>

// Appends text (fallback when null) with every character other than a
// letter, a digit, '.' or '-' written as '_'.
void appendFileNamePart(std::string& name, const char* text, const char* fallback);
