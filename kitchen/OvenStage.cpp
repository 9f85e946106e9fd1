#include "kitchen/OvenStage.hpp"

#include "kitchen/Tortivo.hpp"

// Not built yet: the kitchen shows this stage without its objects, as for an unknown index.
void OvenStage::build(Tortivo&) {}
void OvenStage::began(Tortivo&) {}
