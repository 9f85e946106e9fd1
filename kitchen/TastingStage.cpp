#include "kitchen/TastingStage.hpp"

#include "kitchen/Tortivo.hpp"

// Not built yet: the kitchen shows this stage without its objects, as for an unknown index.
void TastingStage::build(Tortivo&) {}
void TastingStage::began(Tortivo&) {}
