/*
 * Turns numbers and date-times into text by display masks. A number mask is split into sign
 * sections, and the chosen section is parsed into a NumberMask of literal text and digit counts.
 * The value is then rounded to the mask's maximum decimals, padded, grouped with "." and trimmed
 * of optional zeros, and "," joins the decimals. A date mask is scanned left to right: each run of
 * one letter is rendered by its length, with Portuguese month and day names, and quoted text is
 * copied as is.
 */
#include "DisplayFormat.h"

#include <QStringList>

namespace displayformat {

namespace {

// Splits at ";" outside quoted text.
QStringList sections(const QString& mask) {
    // Quote characters stay in the section text for parseNumberMask to handle, so "'a;b'0" is one
    // section. An unclosed quote runs to the end of the mask.
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last section is always added, so an empty mask gives one empty section and "0;" gives
    // two, the second one empty.
    out << current;
    return out;
}

// intZeros counts the '0's before the point, which is the least number of integer digits.
// maxDecimals counts every placeholder after the point. minDecimals is the position of the last
// '0' after the point. hasDigits records whether any placeholder was seen.
struct NumberMask {
    QString prefix;
    QString suffix;
    int intZeros = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool hasDigits = false;
};

NumberMask parseNumberMask(const QString& s) {
    NumberMask m;
    bool point = false;
    int decimalsSeen = 0;
    QString pendingLiteral; // literal text after the last digit placeholder seen so far
    // Worked example: "'$'#,##0.00' un'" gives prefix "$", grouping on, intZeros 1, minDecimals 2,
    // maxDecimals 2 and suffix " un". Literals between two placeholders are dropped, so "0-0"
    // shows no hyphen.
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            const int end = s.indexOf(c, i + 1);
            const QString text = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1);
            (m.hasDigits ? pendingLiteral : m.prefix) += text;
            // With no closing quote, the rest of the mask is taken as text and the scan ends.
            i = end < 0 ? s.size() : end;
        } else if (c == u'0' || c == u'#') {
            m.hasDigits = true;
            pendingLiteral.clear(); // text between digits is not shown
            if (point) {
                ++decimalsSeen;
                m.maxDecimals = decimalsSeen;
                // Worked example: ".00##" ends with minDecimals 2 and maxDecimals 4.
                if (c == u'0')
                    m.minDecimals = decimalsSeen;
            } else if (c == u'0') {
                ++m.intZeros;
            }
        } else if (c == u'.' && !point) {
            point = true;
            pendingLiteral.clear();
        } else if (c == u',' && !point) {
            m.grouping = true;
        } else {
            (m.hasDigits ? pendingLiteral : m.prefix) += c;
        }
    }
    m.suffix = pendingLiteral;
    return m;
}

// Puts "." before each digit whose distance from the end is a multiple of three: "1234567" gives
// "1.234.567". The input must be digits only.
QString group(const QString& digits) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

const char* const shortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                   "jul", "ago", "set", "out", "nov", "dez"};
const char* const longMonths[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                  "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const char* const shortDays[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char* const longDays[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                "quinta-feira", "sexta-feira",   "sábado"};

int dayIndex(const QDate& d) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday; % 7 turns Sunday into 0 to match the
    // day-name arrays.
    return d.dayOfWeek() % 7;
} // Sunday first

QString two(int v) {
    // Zero-pads to two digits: 5 gives "05".
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

QString formatNumber(const Decimal& value, const QString& mask) {
    const QStringList secs = sections(mask);
    QString section = secs.value(0);
    Decimal v = value;
    bool sign = false;
    // A negative value in a non-empty second section is shown as its absolute value with no "-",
    // so -5 with "0;(0)" gives "(5)". Otherwise a negative value uses the first section with a
    // leading "-".
    if (value.isNegative() && secs.size() >= 2 && !secs[1].isEmpty()) {
        section = secs[1];
        v = -value;
    } else if (value.isZero() && secs.size() >= 3 && !secs[2].isEmpty()) {
        section = secs[2];
    } else if (value.isNegative()) {
        sign = true;
        v = -value;
    }
    if (section.isEmpty())
        return (sign ? QStringLiteral("-") : QString()) + plainNumber(v);

    const NumberMask m = parseNumberMask(section);
    if (!m.hasDigits)
        return m.prefix;
    const Decimal rounded = v.rescaled(m.maxDecimals);
    // Rounding can make a negative value zero, and then no sign is shown: -0.004 with "0.00" gives
    // "0,00".
    if (rounded.isZero())
        sign = false;
    QString digits = rounded.toString(); // no sign: v is not negative
    QString intPart = digits;
    QString decPart;
    if (m.maxDecimals > 0) {
        // The split takes the last maxDecimals characters as decimals and drops the one character
        // before them as the point: 1234.560 with three decimals gives "1234" and "560".
        intPart = digits.left(digits.size() - m.maxDecimals - 1);
        decPart = digits.right(m.maxDecimals);
    }
    if (intPart == u"0" && m.intZeros == 0)
        intPart.clear();
    if (intPart.size() < m.intZeros)
        intPart = QString(m.intZeros - intPart.size(), u'0') + intPart;
    if (m.grouping)
        intPart = group(intPart);
    while (decPart.size() > m.minDecimals && decPart.endsWith(u'0'))
        decPart.chop(1);

    // The sign comes before the prefix: -3 with "$0" gives "-$3".
    QString out = sign ? QStringLiteral("-") : QString();
    out += m.prefix + intPart;
    if (!decPart.isEmpty())
        out += u',' + decPart;
    return out + m.suffix;
}

QString formatDateTime(const QDateTime& value, const QString& mask) {
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool afterHour = false;
    const int n = mask.size();
    int i = 0;
    auto run = [&](QChar c) {
        // Counts the letters from position i whose lower case equals c, so "MM" and "mm" form one
        // run.
        int j = i;
        while (j < n && mask[j].toLower() == c)
            ++j;
        return j - i;
    };
    while (i < n) {
        const QChar c = mask[i];
        const QChar lc = c.toLower();
        if (c == u'\'' || c == u'"') {
            const int end = mask.indexOf(c, i + 1);
            // Quoted text is copied without its quotes. An unclosed quote copies the rest of the
            // mask.
            out += mask.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        // Checked before letter runs so the "m" in am/pm is not read as a month.
        if (mask.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        const int k = run(lc);
        switch (lc.unicode()) {
        case 'd':
            if (k == 1)
                out += QString::number(d.day());
            else if (k == 2)
                out += two(d.day());
            else if (k == 3)
                out += QString::fromUtf8(shortDays[dayIndex(d)]);
            else if (k == 4)
                out += QString::fromUtf8(longDays[dayIndex(d)]);
            else
                out += formatDateTime(value, QStringLiteral("dd/mm/yyyy"));
            afterHour = false;
            break;
        case 'm':
            // One or two m's right after an hour mean minutes. Literals such as ":" leave
            // afterHour set, so "hh:mm" gives minutes, while any other field clears it.
            if (afterHour && k <= 2) {
                out += k == 1 ? QString::number(t.minute()) : two(t.minute());
            } else if (k == 1) {
                out += QString::number(d.month());
            } else if (k == 2) {
                out += two(d.month());
            } else if (k == 3) {
                out += QString::fromUtf8(shortMonths[d.month() - 1]);
            } else {
                out += QString::fromUtf8(longMonths[d.month() - 1]);
            }
            afterHour = false;
            break;
        case 'y':
            // One or two y's give the year modulo 100 with two digits; three or more give the full
            // year.
            out += k <= 2 ? two(d.year() % 100) : QString::number(d.year());
            afterHour = false;
            break;
        case 'h':
            out += k == 1 ? QString::number(t.hour()) : two(t.hour());
            afterHour = true;
            break;
        case 'n':
            out += k == 1 ? QString::number(t.minute()) : two(t.minute());
            afterHour = false;
            break;
        case 's':
            out += k == 1 ? QString::number(t.second()) : two(t.second());
            afterHour = false;
            break;
        case 'z':
            // Three or more z's pad milliseconds to three digits; fewer give them unpadded.
            out += k >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'))
                          : QString::number(t.msec());
            afterHour = false;
            break;
        default:
            // Any other character is copied as many times as its run repeats, for example "//"
            // gives "//".
            out += QString(k, c);
            break;
        }
        i += k;
    }
    return out;
}

QString plainNumber(const Decimal& value) {
    // The decimal point in the text becomes ","; no thousands grouping is added.
    QString s = value.normalized().toString();
    s.replace(u'.', u',');
    return s;
}

QString plainNumber(double value) {
    // Fifteen significant digits, so 0.1 prints as "0,1" instead of its long binary expansion.
    // Very large or very small values come in exponent form.
    QString s = QString::number(value, 'g', 15);
    s.replace(u'.', u',');
    return s;
}

} // namespace displayformat
