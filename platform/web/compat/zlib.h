#pragma once
// The browser build's zlib: the one checksum call the engine's PNG code makes beside libdeflate.
#include <cstdint>

using uLong = unsigned long;
using z_off_t = long;
uLong adler32_combine(uLong adler1, uLong adler2, z_off_t len2);
