// The C library keeps each locale's formats (nl_langinfo), in the locale's own character set.
#include "Locale.h"

#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace orv {

namespace {

// The locale the user's time settings come from, as the C library chooses it: LC_ALL, else
// LC_TIME, else LANG, else C.
std::string timeLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* v = std::getenv(variable); v && *v) return v;
    return "C";
}

// Text in the character set `from` as UTF-8; empty when it cannot be read.
std::string toUtf8(const char* text, const char* from) {
    std::string in(text);
    if (in.empty() || std::string_view(from) == "UTF-8") return in;
    iconv_t cd = iconv_open("UTF-8", from);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv_open's failure is (iconv_t)-1
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(in.size() * 4, '\0');
    char* src = in.data();
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const std::size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1)) return {};
    out.resize(out.size() - dstLeft);
    return out;
}

} // namespace

std::optional<LocaleFormat> cLibraryLocaleFormat(const std::string& name) {
    const std::string chosen = name.empty() ? timeLocaleName() : name;
    const locale_t l = newlocale(LC_ALL_MASK, chosen.c_str(), nullptr);
    if (!l) return std::nullopt;
    const char* codeset = nl_langinfo_l(CODESET, l);
    auto text = [&](nl_item item) { return toUtf8(nl_langinfo_l(item, l), codeset); };
    const LocaleFormat out = localeFormatFromCFormats(text(D_FMT), text(T_FMT), text(T_FMT_AMPM),
                                                      text(AM_STR), text(PM_STR));
    freelocale(l);
    return out;
}

} // namespace orv
