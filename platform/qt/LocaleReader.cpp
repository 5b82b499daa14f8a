/*
 * Turns the system's time and date patterns into a LocaleFormat whose texts are Windows-1252.
 * systemLocaleFormat takes the long time pattern, the short date pattern and the designators from
 * QLocale; localeFormatFrom works from these arguments alone. Both patterns are cut into tokens
 * first, so that letters inside quoted text are not taken for fields. The time tokens are only
 * searched, while the date tokens are rewritten one by one into a new pattern.
 */
#include "LocaleReader.h"

#include "QtText.h"

#include <QLocale>

namespace orv {

namespace {

// One element of a format: a run of one letter, quoted text, or a single other character.
struct Token {
    QString text;
    bool quoted = false;
};

std::vector<Token> tokenize(const QString& f) {
    std::vector<Token> out;
    int i = 0;
    while (i < f.size()) {
        const QChar c = f[i];
        if (c == u'\'') {
            int end = f.indexOf(u'\'', i + 1);
            // A quote left open takes the rest of the text.
            if (end < 0) end = f.size();
            out.push_back({f.mid(i + 1, end - i - 1), true});
            i = end + 1;
            continue;
        }
        // Only letters form runs: "dd.MM" gives "dd", "." and "MM". An unquoted token holds at
        // least one character, so the tests below may read text[0].
        int run = 1;
        if (c.isLetter())
            while (i + run < f.size() && f[i + run] == c)
                ++run;
        out.push_back({f.mid(i, run), false});
        i += run;
    }
    return out;
}

bool isHour(const Token& t) {
    return !t.quoted && (t.text[0] == u'h' || t.text[0] == u'H');
}
bool isDesignator(const Token& t) {
    return !t.quoted && (t.text.startsWith(u'a') || t.text.startsWith(u'A'));
}
bool isDateField(const Token& t) {
    return !t.quoted && (t.text[0] == u'd' || t.text[0] == u'M' || t.text[0] == u'y');
}

} // namespace

LocaleFormat localeFormatFrom(const QString& timeFormat, const QString& dateFormat,
                              const QString& am, const QString& pm) {
    LocaleFormat out;
    out.amDesignator = toCp1252(am);
    out.pmDesignator = toCp1252(pm);

    const auto time = tokenize(timeFormat);
    int hourAt = -1, designatorAt = -1;
    for (int i = 0; i < static_cast<int>(time.size()); ++i) {
        if (hourAt < 0 && isHour(time[i])) hourAt = i;
        if (designatorAt < 0 && isDesignator(time[i])) designatorAt = i;
    }
    // "h:mm AP" gives a 12-hour clock without leading zero; "HH.mm" gives a 24-hour clock with
    // one, and "." as separator.
    out.hour24 = designatorAt < 0;
    if (hourAt >= 0) {
        out.hourLeadingZero = time[hourAt].text.size() >= 2;
        if (hourAt + 1 < static_cast<int>(time.size()) && !time[hourAt + 1].text.isEmpty())
            out.timeSeparator = toCp1252(time[hourAt + 1].text.left(1));
    }
    out.designatorFirst = designatorAt >= 0 && hourAt >= 0 && designatorAt < hourAt;

    // The first character between fields is the separator; "/" stands for it in the pattern.
    QString separator;
    QString pattern;
    for (const Token& t : tokenize(dateFormat)) {
        if (isDateField(t)) {
            const QChar c = t.text[0];
            if (c == u'y')
                pattern += QLatin1String(t.text.size() <= 2 ? "yy" : "yyyy");
            else
                pattern += t.text.size() >= 2 ? QString(2, c) : QString(c);
        } else if (t.quoted) {
            pattern += u'\'' + t.text + u'\'';
        } else {
            // "dd.MM.yyyy" becomes "dd/MM/yyyy" with "." as the separator; a different character
            // later on stays as it is.
            if (separator.isEmpty()) separator = t.text;
            pattern += t.text == separator ? QString(u'/') : t.text;
        }
    }
    if (!separator.isEmpty()) out.dateSeparator = toCp1252(separator);
    out.shortDateFormat = toCp1252(pattern);
    return out;
}

LocaleFormat systemLocaleFormat() {
    const QLocale l = QLocale::system();
    return localeFormatFrom(l.timeFormat(QLocale::LongFormat), l.dateFormat(QLocale::ShortFormat),
                            l.amText(), l.pmText());
}

} // namespace orv
