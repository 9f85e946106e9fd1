#include "kitchen/FruitStage.hpp"

#include "kitchen/Tortivo.hpp"

// Not built yet: the kitchen shows this stage without its objects, as for an unknown index.
void FruitStage::build(Tortivo&) {}
void FruitStage::began(Tortivo&) {}
void FruitStage::moved(Tortivo&) {}
void FruitStage::ended(Tortivo&) {}
