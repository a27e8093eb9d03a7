// The page of `pelmora view`: one self-contained HTML document for a
// switch model.
#pragma once

#include <string>

#include "viewer/switch_model.h"

std::string switchViewPage(const SwitchModel& model, const std::string& sourceName);
