/*
 * Builds quoted SQL literals. QuotedStr doubles embedded quotes and wraps the text. DateLiteral
 * maps one of three layouts to a QDate format and quotes the result.
 */
#include "framework/SqlLiteral.h"

#include <stdexcept>

QString QuotedStr(const QString& text) {
    QString result = text;
    result.replace(u'\'', QStringLiteral("''"));
    return u'\'' + result + u'\'';
}

QString DateLiteral(const QDate& date, const QString& pattern) {
    QString format;
    // Qt writes months as MM, while mm means minutes, so each accepted layout is matched without
    // case and given its own Qt format.
    if (pattern.compare(u"mm/dd/yyyy", Qt::CaseInsensitive) == 0)
        format = QStringLiteral("MM/dd/yyyy");
    else if (pattern.compare(u"yyyy/mm/dd", Qt::CaseInsensitive) == 0)
        format = QStringLiteral("yyyy/MM/dd");
    else if (pattern.compare(u"dd/mm/yyyy", Qt::CaseInsensitive) == 0)
        format = QStringLiteral("dd/MM/yyyy");
    else
        throw std::invalid_argument("DateLiteral: unsupported layout " + pattern.toStdString());
    if (!date.isValid())
        throw std::invalid_argument("DateLiteral: invalid date");
    return QuotedStr(date.toString(format));
}
