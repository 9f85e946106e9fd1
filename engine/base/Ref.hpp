#pragma once
// References live in engine/core/Ref.hpp now; this address stays for files that still name it.
#include "engine/core/Ref.hpp"
