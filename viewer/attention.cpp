// Builds the attention list from the model.
#include "viewer/attention.h"

#include <algorithm>

// Joins every entry of view.errors in list order as "counter count", separated by ", ". An
// interface without entries gives the empty string.
std::string errorCountsText(const InterfaceView& view) {
    std::string text;
    for (const ErrorCountView& error : view.errors)
        text += (text.empty() ? "" : ", ") + error.counter + " " + std::to_string(error.count);
    return text;
}

// Items are appended group by group in this fixed order, and that order is the list's order: ports
// down, erroring ports, failed hardware, unit, sensor and port statuses, then failed blocks.
std::vector<AttentionItem> attentionItems(const SwitchModel& model) {
    std::vector<AttentionItem> items;
    // A port counts as down only when it is enabled and has a known oper status other than "up".
    // The cause is appended unless it is empty or "None", e.g. "enabled but down (linkFailure)".
    for (const InterfaceView& view : model.interfaces)
        if (view.adminStatus == "up" && !view.operStatus.empty() && view.operStatus != "up")
            items.push_back({"port down", view.name,
                             "enabled but " + view.operStatus + (view.statusCause.empty() || view.statusCause == "None"
                                                                     ? std::string()
                                                                     : " (" + view.statusCause + ")"),
                             "#interfaces"});
    // Pointers into model.interfaces, valid only while model is alive.
    std::vector<const InterfaceView*> erroring;
    for (const InterfaceView& view : model.interfaces)
        if (view.errorTotal > 0) erroring.push_back(&view);
    // Worst first. The stable sort keeps model order among equal totals, so totals 5, 12, 5 list
    // the 12 and then both 5s in the order they came.
    std::stable_sort(erroring.begin(), erroring.end(),
                     [](const InterfaceView* a, const InterfaceView* b) { return a->errorTotal > b->errorTotal; });
    for (const InterfaceView* view : erroring)
        items.push_back({"port errors", view->name, std::to_string(view->errorTotal) + " errors: " + errorCountsText(*view),
                         "#interfaces"});
    // A part without a name is named by its kind and index joined with a space.
    for (const HardwareView& part : model.hardware)
        if (part.failed)
            items.push_back({"hardware", part.name.empty() ? part.kind + " " + part.index : part.name,
                             part.kind + (part.description.empty() ? "" : " (" + part.description + ")") + " " + part.state + (part.reading.empty() ? "" : ", reads " + part.reading),
                             "#hardware"});
    for (const UnitView& unit : model.units)
        if (unit.status == "warning" || unit.status == "failed")
            items.push_back({"hardware", unit.name.empty() ? unit.id : unit.name, "unit status " + unit.status, "#units"});
    for (const SensorView& sensor : model.sensors)
        if (sensor.status == "warning" || sensor.status == "failed")
            items.push_back({"hardware", sensor.name.empty() ? "sensor " + sensor.index : sensor.name,
                             "sensor " + sensor.status + (sensor.message.empty() ? "" : ": " + sensor.message), "#sensors"});
    for (const PortView& port : model.ports)
        if (port.status == "failure" || port.status == "warning")
            items.push_back({"port errors", port.name.empty() ? port.unit + "/" + port.index : port.name,
                             "port status " + port.status, "#ports"});
    for (const std::string& block : model.failedBlocks)
        items.push_back({"incomplete data", block, "the switch gave no rows for this block", "#failed"});
    return items;
}
