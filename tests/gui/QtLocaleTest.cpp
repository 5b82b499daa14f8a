// The locale as Qt gives it, read into the settings the record's stamps are written with.
#include "qt/QtLocale.h"
#include "platform/core/Text.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace orv {
namespace {

TEST(QtLocale, ConvertsQtFormatsToTheLocaleSettings) {
    struct Case {
        const char* time;
        const char* date;
        bool hour24, leadingZero, designatorFirst;
        const char *separator, *shortDate, *dateSeparator;
    };
    const Case cases[] = {
        {"HH:mm:ss", "dd/MM/yyyy", true, true, false, ":", "dd/MM/yyyy", "/"},
        // A two-digit year is widened: the record always has the century.
        {"h:mm:ss AP", "M/d/yy", false, false, false, ":", "M/d/yyyy", "/"},
        {"h:mm:ss AP t", "M/d/yy", false, false, false, ":", "M/d/yyyy", "/"},
        {"AP h:mm:ss", "yyyy-MM-dd", false, false, true, ":", "yyyy/MM/dd", "-"},
        {"H:mm:ss", "dd.MM.yy", true, false, false, ":", "dd/MM/yyyy", "."},
        {"HH.mm.ss", "d 'de' MMMM 'de' yyyy", true, true, false, ".", "d/'de'/MM/'de'/yyyy", " "},
        {"hh:mm:ss ap", "dd/MM/yyyy", false, true, false, ":", "dd/MM/yyyy", "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + " | " + c.date);
        const LocaleFormat f = localeFormatFrom(c.time, c.date, "AM", "PM");
        EXPECT_EQ(f.hour24, c.hour24);
        EXPECT_EQ(f.hourLeadingZero, c.leadingZero);
        EXPECT_EQ(f.designatorFirst, c.designatorFirst);
        EXPECT_EQ(f.timeSeparator, c.separator);
        EXPECT_EQ(f.shortDateFormat, c.shortDate);
        EXPECT_EQ(f.dateSeparator, c.dateSeparator);
    }
}

TEST(QtLocale, TimeStampsComeOutAsTheLocaleWritesThem) {
    const DateTime t{2026, 3, 7, 21, 5, 7, 0};
    EXPECT_EQ(formatTime(localeFormatFrom("HH:mm:ss", "dd/MM/yyyy", "", ""), t), "21:05:07");
    EXPECT_EQ(formatTime(localeFormatFrom("h:mm:ss AP", "M/d/yy", "AM", "PM"), t), "9:05:07 PM");
    EXPECT_EQ(formatTime(localeFormatFrom("AP h:mm:ss", "M/d/yy", "AM", "PM"), t), "PM 9:05:07");
    EXPECT_EQ(formatDate(localeFormatFrom("HH:mm:ss", "dd/MM/yyyy", "", ""), t), "07/03/2026");
    EXPECT_EQ(formatDate(localeFormatFrom("h:mm:ss AP", "M/d/yy", "", ""), t), "3/7/2026");
    EXPECT_EQ(formatDate(localeFormatFrom("H:mm:ss", "yyyy-MM-dd", "", ""), t), "2026-03-07");
    // Designators outside the code page keep what it can hold.
    EXPECT_EQ(localeFormatFrom("h:mm AP", "M/d/yy", "da manhã", "da tarde").amDesignator,
              W("da manhã"));
}

// Every stamp stays readable in Windows-1252: what the code page cannot hold gives way to AM, PM,
// ":" or the date separator, so morning and afternoon and the fields stay apart; locales that
// the code page can write keep their own elements.
TEST(QtLocale, ElementsOutsideTheCodePageFallBackAndStampsStayUnambiguous) {
    struct Case {
        const char *name, *time, *date, *am, *pm;
        const char *morning, *afternoon, *dateStamp; // UTF-8
    };
    const Case cases[] = {
        {"Korean", "AP h시 m분 s초 t", "yy. M. d.", "오전", "오후", "AM 9:05:40", "PM 3:05:40",
         "2026. 3. 7."},
        {"Japanese", "H時mm分ss秒 t", "yyyy/MM/dd", "午前", "午後", "9:05:40", "15:05:40",
         "2026/03/07"},
        {"Arabic", "h:mm:ss AP t", "d\u200F/M\u200F/yyyy", "ص", "م", "9:05:40 AM", "3:05:40 PM",
         "7/3/2026"},
        {"Greek", "h:mm:ss AP t", "d/M/yy", "π.μ.", "μ.μ.", "9:05:40 AM", "3:05:40 PM", "7/3/2026"},
        {"ratio sign", "HH∶mm∶ss", "dd∶MM∶yyyy", "", "", "09:05:40", "15:05:40", "07/03/2026"},
        {"letters only after fields", "HH:mm:ss", "yyyy年M月d日", "", "", "09:05:40", "15:05:40",
         "2026/3/7"},
        {"empty designators", "h:mm:ss AP", "M/d/yy", "", "", "9:05:40 AM", "3:05:40 PM",
         "3/7/2026"},
        {"equal designators", "h:mm:ss AP", "M/d/yy", "h", "h", "9:05:40 AM", "3:05:40 PM",
         "3/7/2026"},
        {"English", "h:mm:ss AP t", "M/d/yy", "AM", "PM", "9:05:40 AM", "3:05:40 PM", "3/7/2026"},
        {"Portuguese words", "h:mm:ss AP", "dd/MM/yyyy", "da manhã", "da tarde", "9:05:40 da manhã",
         "3:05:40 da tarde", "07/03/2026"},
        {"lower case", "hh:mm:ss ap", "d/M/yy", "am", "pm", "09:05:40 am", "03:05:40 pm",
         "7/3/2026"},
        {"dots", "HH.mm.ss", "d 'de' MMMM 'de' yyyy", "", "", "09.05.40", "15.05.40",
         "7 de 03 de 2026"},
    };
    const DateTime morning{2026, 3, 7, 9, 5, 40, 0};
    const DateTime afternoon{2026, 3, 7, 15, 5, 40, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleFormat f =
            localeFormatFrom(QString::fromUtf8(c.time), QString::fromUtf8(c.date),
                             QString::fromUtf8(c.am), QString::fromUtf8(c.pm));
        EXPECT_EQ(formatTime(f, morning), W(c.morning));
        EXPECT_EQ(formatTime(f, afternoon), W(c.afternoon));
        EXPECT_EQ(formatDate(f, morning), W(c.dateStamp));
    }
}

// The variables of the user's time settings for the length of a test, as they were afterwards.
class TimeVariables {
public:
    TimeVariables() {
        for (std::size_t k = 0; k < 3; ++k)
            if (const char* v = std::getenv(kNames[k])) saved_[k] = v;
    }
    ~TimeVariables() {
        for (std::size_t k = 0; k < 3; ++k)
            set(kNames[k], saved_[k] ? saved_[k]->c_str() : "");
    }
    TimeVariables(const TimeVariables&) = delete;
    TimeVariables& operator=(const TimeVariables&) = delete;
    static void set(const char* name, const char* value) {
        if (*value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_TIME", "LANG"};

private:
    std::optional<std::string> saved_[3];
};

// The system's formats come from the locale the C library takes the time settings from: LC_ALL,
// else LC_TIME, else LANG, else C; the year has four digits in every one.
TEST(QtLocale, TheSystemsFormatsAreTheCLibrarysForTheUsersTimeSettings) {
    const struct {
        const char *all, *time, *lang, *stamps;
    } cases[] = {
        {"", "", "de_DE.UTF-8", "04.01.2027 17:15:04"},
        {"", "en_US.UTF-8", "de_DE.UTF-8", "01/04/2027 05:15:04 PM"},
        {"pt_BR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "04/01/2027 17:15:04"},
        {"", "", "", "01/04/2027 17:15:04"},
    };
    const TimeVariables keep;
    const DateTime t{2027, 1, 4, 17, 15, 4, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.all) + " | " + c.time + " | " + c.lang);
        TimeVariables::set("LC_ALL", c.all);
        TimeVariables::set("LC_TIME", c.time);
        TimeVariables::set("LANG", c.lang);
        const LocaleFormat f = systemLocaleFormat();
        EXPECT_EQ(formatDate(f, t) + " " + formatTime(f, t), c.stamps);
    }
}

} // namespace
} // namespace orv
