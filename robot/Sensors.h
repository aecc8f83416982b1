// The conditions a robot can test.
#pragma once

#include <cstdint>

#include "language/Syntax.h"
#include "robot/World.h"

namespace World {

// Whether `sensor` holds for a robot with these fields on `area`. Pure; `:&` and `:|` evaluate
// their right operand only when the left one does not decide.
bool evalSensor(const VokriParser::Sensor& sensor, const Area& area, std::int32_t numItems,
                Facing facing, Cell pos);

}  // namespace World
