// The chassis hardware an administrator checks: fans, power supplies,
// modules and sensors from the physical-entity table, each with the state
// the FRU-control and sensor tables give it, in words.
#pragma once

#include <vector>

#include "viewer/collection_file.h"
#include "viewer/switch_model.h"

void buildHardware(const CollectionFile& file, std::vector<HardwareView>& hardware);

// "42" with entSensorType 8 (celsius), scale 9 (units), precision 0 ->
// "42 °C"; other types carry their MIB label ("12.0 voltsDC").
std::string sensorReading(const std::string& type, const std::string& scale, const std::string& precision,
                          const std::string& value);
