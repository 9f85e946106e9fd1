#pragma once
// The language the desktop's user reads, as the locale variables say.

#include <string>

namespace platform {

// The locale for messages as POSIX picks it: LC_ALL, else LC_MESSAGES, else LANG, the first
// that is set and not empty ("de_DE.UTF-8"); empty when none is. The game makes a language
// of it (see app/Language.hpp); "C" and "POSIX" name none.
std::string systemLocale();

}  // namespace platform
