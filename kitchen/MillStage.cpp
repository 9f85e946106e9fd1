#include "kitchen/MillStage.hpp"

#include "kitchen/Tortivo.hpp"

// Not built yet: the kitchen shows this stage without its objects, as for an unknown index.
void MillStage::build(Tortivo&) {}
void MillStage::began(Tortivo&) {}
void MillStage::moved(Tortivo&) {}
void MillStage::ended(Tortivo&) {}
