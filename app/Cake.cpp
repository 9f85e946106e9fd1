/*
 * Holds the one cake of the process and pulls its four choices back into range in place, gathering
 * every complaint into a single log line.
 */
#include "app/Cake.hpp"

#include <algorithm>
#include <string>

#include "engine/services/Log.hpp"

Cake& theCake() {
    static Cake cake;
    return cake;
}

bool clampChoices(Cake& cake) {
    struct Choice {
        const char* name;
        // A reference, so that storing the clamped number changes the cake itself and not a copy.
        int& value;
        int count;
    };
    std::string wrong;
    for (Choice c : {Choice{"WhichFruit", cake.fruit, kFruitCount}, Choice{"WhichShapeSelect", cake.shape, kShapeCount},
                     Choice{"which_table", cake.table, kTableCount}, Choice{"which_candle", cake.candle, kCandleCount}}) {
        // A table of 0 becomes 1, and one of 12 becomes 10.
        const int clamped = std::clamp(c.value, 1, c.count);
        if (clamped == c.value) continue;
        wrong += (wrong.empty() ? "" : ", ") + std::string(c.name) + " " + std::to_string(c.value) + " is out of 1.." +
                 std::to_string(c.count) + ", using " + std::to_string(clamped);
        c.value = clamped;
    }
    if (wrong.empty()) return true;
    engine::logWarning("kitchen", wrong);
    return false;
}
