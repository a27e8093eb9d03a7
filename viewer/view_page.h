// The page of `pelmora view`: one self-contained HTML document for a
// switch model.
#pragma once

#include <string>
#include <vector>

#include "viewer/attention.h"
#include "viewer/switch_model.h"

// The page with the attention list the model gives (attentionItems).
std::string switchViewPage(const SwitchModel& model, const std::string& sourceName);
// The page with a given attention list, for callers that add items of their
// own (e.g. data a completeness record says was not read).
std::string switchViewPage(const SwitchModel& model, const std::string& sourceName, const std::vector<AttentionItem>& attention);
