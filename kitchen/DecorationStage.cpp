#include "kitchen/DecorationStage.hpp"

#include "kitchen/Tortivo.hpp"

// Not built yet: the kitchen shows this stage without its objects, as for an unknown index.
void DecorationStage::build(Tortivo&) {}
void DecorationStage::began(Tortivo&) {}
void DecorationStage::moved(Tortivo&) {}
void DecorationStage::ended(Tortivo&) {}
