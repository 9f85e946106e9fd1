#include "kitchen/CreamStage.hpp"

#include "kitchen/Tortivo.hpp"

// Not built yet: the kitchen shows this stage without its objects, as for an unknown index.
void CreamStage::build(Tortivo&) {}
void CreamStage::began(Tortivo&) {}
void CreamStage::moved(Tortivo&) {}
void CreamStage::ended(Tortivo&) {}
