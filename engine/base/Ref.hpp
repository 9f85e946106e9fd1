#pragma once
// References live in engine/core/Ref.hpp; this address stays for the game's files that still
// name it.
#include "engine/core/Ref.hpp"
