// Windows' C runtime keeps no time or date formats of its own: the Windows build reads the
// system's (GetLocaleInfoEx, in its window's room).
#include "Locale.h"

namespace orv {

std::optional<LocaleFormat> cLibraryLocaleFormat(const std::string&) {
    return std::nullopt;
}

} // namespace orv
