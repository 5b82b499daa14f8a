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
    qsizetype i = 0;
    while (i < f.size()) {
        const QChar c = f[i];
        if (c == u'\'') {
            qsizetype end = f.indexOf(u'\'', i + 1);
            if (end < 0) end = f.size();
            out.push_back({f.mid(i + 1, end - i - 1), true});
            i = end + 1;
            continue;
        }
        qsizetype run = 1;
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

// Whether the record can hold a text as it is: every character has a Windows-1252 byte.
bool writable(const QString& text) {
    return fromCp1252(toCp1252(text)) == text;
}

} // namespace

LocaleFormat localeFormatFrom(const QString& timeFormat, const QString& dateFormat,
                              const QString& am, const QString& pm) {
    LocaleFormat out;
    // Designators the record cannot hold, or cannot tell apart, would leave morning and
    // afternoon the same; the record then says AM and PM.
    if (writable(am) && writable(pm) && !am.isEmpty() && !pm.isEmpty() && am != pm) {
        out.amDesignator = toCp1252(am);
        out.pmDesignator = toCp1252(pm);
    }

    const auto time = tokenize(timeFormat);
    int hourAt = -1, designatorAt = -1;
    for (int i = 0; i < static_cast<int>(time.size()); ++i) {
        if (hourAt < 0 && isHour(time[i])) hourAt = i;
        if (designatorAt < 0 && isDesignator(time[i])) designatorAt = i;
    }
    out.hour24 = designatorAt < 0;
    if (hourAt >= 0) {
        out.hourLeadingZero = time[hourAt].text.size() >= 2;
        // A separator with no Windows-1252 form would come out as "?": ":" stands in for it.
        if (hourAt + 1 < static_cast<int>(time.size()) && !time[hourAt + 1].text.isEmpty() &&
            writable(time[hourAt + 1].text.left(1)))
            out.timeSeparator = toCp1252(time[hourAt + 1].text.left(1));
    }
    out.designatorFirst = designatorAt >= 0 && hourAt >= 0 && designatorAt < hourAt;

    // The first character between fields is the separator; "/" stands for it in the pattern.
    // Text the record cannot hold would come out as "?", which reads like an unknown digit: it is
    // left out, and where it alone stood between two fields the separator takes its place.
    QString separator;
    QString pattern;
    bool apart = true;    // something written since the last field (or no field yet)
    bool dropped = false; // text left out since the last field
    for (const Token& t : tokenize(dateFormat)) {
        if (isDateField(t)) {
            if (dropped && !apart) pattern += u'/';
            const QChar c = t.text[0];
            if (c == u'y')
                pattern += QLatin1String(t.text.size() <= 2 ? "yy" : "yyyy");
            else
                pattern += t.text.size() >= 2 ? QString(2, c) : QString(c);
            apart = false;
            dropped = false;
            continue;
        }
        if (!writable(t.text)) {
            dropped = true;
            continue;
        }
        if (t.quoted) {
            pattern += u'\'' + t.text + u'\'';
        } else {
            if (separator.isEmpty()) separator = t.text;
            pattern += t.text == separator ? QString(u'/') : t.text;
        }
        apart = true;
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
