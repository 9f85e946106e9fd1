#include "kitchen/BatterStage.hpp"

#include "kitchen/Tortivo.hpp"

// Not built yet: the kitchen shows this stage without its objects, as for an unknown index.
void BatterStage::build(Tortivo&) {}
void BatterStage::began(Tortivo&) {}
void BatterStage::moved(Tortivo&) {}
void BatterStage::ended(Tortivo&) {}
