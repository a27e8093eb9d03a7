// Joins the physical-entity rows (name, model, serial) with the state tables
// by entPhysicalIndex. An entity whose state table row is missing (a table
// the switch did not answer, or a row the collection did not write) reads
// "state not in this file" and is not counted as failed.
#include "viewer/switch_hardware.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "viewer/mib_enums.h"

namespace {

// One hardware kind: the entPhysicalClass value that selects entities, the block and attribute
// holding their state, and up to three labels that mean working. Unused slots are null.
struct HardwareKind {
    const char* entityClass;  // entPhysicalClass
    const char* kind;
    const char* stateBlock;
    const char* stateAttribute;
    const char* goodStates[3];  // labels that mean it works
};

// Scanned in this order, so the hardware list holds all fans first, then power supplies, modules
// and sensors, each in entity-table order.
const HardwareKind kKinds[] = {
    {"7", "fan", "MDS_ENTITY_FRU_FAN_STATUS", "cefcFanTrayOperStatus", {"up"}},
    {"6", "power supply", "MDS_ENTITY_FRU_POWER_STATUS", "cefcFRUPowerOperStatus", {"on"}},
    {"9", "module", "MDS_ENTITY_FRU_MODULE_ENTRY", "cefcModuleOperStatus", {"ok"}},
    {"8", "sensor", "MDS_ENTITY_SENSOR_VALUE", "entSensorStatus", {"ok"}},
};

}  // namespace

std::string sensorReading(const std::string& type, const std::string& scale, const std::string& precision,
                          const std::string& value) {
    if (value.empty()) return "";
    char* end = nullptr;
    const double raw = std::strtod(value.c_str(), &end);
    // A value that is not wholly a number comes back as it was.
    if (*end != '\0') return value;
    // SensorDataScale: 9 is units; each step away is a factor of 1000.
    const long scaleNumber = scale.empty() ? 9 : std::strtol(scale.c_str(), nullptr, 10);
    const long digits = precision.empty() ? 0 : std::strtol(precision.c_str(), nullptr, 10);
    // A scale outside 1..17 or a precision outside -8..9 leaves the raw value, which keeps the
    // factors and the printed decimals bounded.
    if (scaleNumber < 1 || scaleNumber > 17 || digits < -8 || digits > 9) return value;
    // Precision moves the decimal point, and scale multiplies by 1000 per step from 9. Value
    // "1234" with precision 2 and scale 9 gives 12.34; with scale 8 it gives 0.01234.
    const double reading = raw / std::pow(10.0, static_cast<double>(digits)) * std::pow(1000.0, static_cast<double>(scaleNumber - 9));
    char text[64];
    // The number of decimals equals a positive precision, while zero or negative precision prints
    // a whole number. So 12.34 above reads "12.34", and "1234" with precision -1 reads "12340".
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(digits > 0 ? digits : 0), reading);
    // enumLabel returns a type with no label as its number; an empty type adds no unit.
    const std::string unit = type == "8" ? "\u00b0C" : enumLabel("entSensorType", type);
    return std::string(text) + (unit.empty() ? "" : " " + unit);
}

void buildHardware(const CollectionFile& file, std::vector<HardwareView>& hardware) {
    for (const HardwareKind& kind : kKinds) {
        // State rows are keyed by entPhysicalIndex; when two rows share an index, the later one
        // wins.
        std::map<std::string, const CollectionRow*> states;
        for (const CollectionRow& row : file.rows(kind.stateBlock)) states[row.get("entPhysicalIndex")] = &row;
        for (const CollectionRow& entity : file.rows("MDS_PHYSICAL_ENTITY")) {
            if (entity.get("entPhysicalClass") != kind.entityClass) continue;
            HardwareView view;
            view.index = entity.get("entPhysicalIndex");
            view.kind = kind.kind;
            view.name = entity.get("entPhysicalName");
            view.description = entity.get("entPhysicalDescr");
            view.model = entity.get("entPhysicalModelName");
            view.serial = entity.get("entPhysicalSerialNum");
            const auto state = states.find(view.index);
            if (state == states.end() || !state->second->find(kind.stateAttribute)) {
                view.state = "state not in this file";
            } else {
                view.state = enumLabel(kind.stateAttribute, state->second->get(kind.stateAttribute));
                // Failed unless the label equals one of the kind's good states; a number with no
                // label also counts as failed.
                view.failed = true;
                for (const char* good : kind.goodStates)
                    if (good && view.state == good) view.failed = false;
                if (std::string(kind.kind) == "sensor")
                    view.reading = sensorReading(state->second->get("entSensorType"), state->second->get("entSensorScale"),
                                                 state->second->get("entSensorPrecision"),
                                                 state->second->get("entSensorValue"));
            }
            hardware.push_back(view);
        }
    }
}
