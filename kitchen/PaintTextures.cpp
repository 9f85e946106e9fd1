// The cover texture that rubbing erases, and the cake snapshots handed from stage to stage.

#include "kitchen/Tortivo.hpp"

// Not built yet: no snapshot is written, and the tasting stage reads whatever file stands
// under the name (or none). The step panel already calls this on the way out of stage 6.
std::string Tortivo::TakeScreenShot() { return {}; }
