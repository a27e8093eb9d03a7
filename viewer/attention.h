// What needs an administrator's attention on one switch, worst first: ports
// down although enabled, ports with errors, failed hardware, blocks that
// yielded nothing. Other producers (e.g. a completeness record saying what
// was not read) append their own items to the same list; the page shows the
// list first.
#pragma once

#include <string>
#include <vector>

#include "viewer/switch_model.h"

struct AttentionItem {
    std::string kind;     // "port down", "port errors", "hardware", "incomplete data", ...
    std::string subject;  // "fc1/33", "Fan Module-2", "MDS_ZONE"
    std::string text;     // what is wrong, in words
    std::string link;     // "#interfaces" etc.: where the page shows the details; may be empty
};

std::vector<AttentionItem> attentionItems(const SwitchModel& model);

// "link failures 8, signal losses 9, ..." of an interface's non-zero counters.
std::string errorCountsText(const InterfaceView& view);
