#include "kitchen/MouldStage.hpp"

#include "kitchen/Tortivo.hpp"

// Not built yet: the kitchen shows this stage without its objects, as for an unknown index.
void MouldStage::build(Tortivo&) {}
void MouldStage::began(Tortivo&) {}
void MouldStage::ended(Tortivo&) {}
