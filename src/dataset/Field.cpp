/*
 * A Field holds no value of its own: it reads and writes through its dataset and converts between
 * QVariant values and typed getters. Incoming values are coerced by convertTo to the column type's
 * form, parsing text as Brazilian dates and numbers. convert then adds scale and range checks for
 * numeric and integer columns. Failures throw DatasetError. Display text uses the display format
 * for numeric and date-time columns when one is set, and plain text otherwise. Setters that change
 * how a field looks tell the dataset, so models repaint or reset.
 */
#include "Field.h"

#include "DatasetBase.h"
#include "DatasetError.h"
#include "DisplayFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool isDecimal(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Decimal>();
}

QString plainText(const QVariant& v) {
    // Null gives empty text. Dates come day first, and booleans come as "True" or "False".
    if (v.isNull())
        return {};
    if (isDecimal(v))
        return displayformat::plainNumber(v.value<Decimal>());
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return displayformat::plainNumber(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A date-time at midnight shows as a date only: 5 March 2016 00:00 gives "05/03/2016".
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

QDate parseDate(const QString& s) {
    // The formats are tried in order and the first valid one wins.
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd", "dd/MM/yy", "dd.MM.yyyy"}) {
        QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid()) {
            // Qt places "yy" years in the 1900s; years below 1950 move a century forward, so 1916
            // becomes 2016 while 1975 stays.
            if (qstrcmp(f, "dd/MM/yy") == 0 && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

QTime parseTime(const QString& s) {
    // The form with milliseconds is tried last.
    for (const char* f : {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm", "hh:mm:ss.zzz"}) {
        const QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    return {};
}

QDateTime parseDateTime(const QString& s) {
    for (const char* f : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "d/M/yyyy h:mm:ss", "d/M/yyyy h:mm"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    // After the day-first forms it tries ISO text, and then a plain date at midnight.
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (dt.isValid())
        return dt;
    const QDate d = parseDate(s);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

[[noreturn]] void invalid(const QString& what, const QVariant& v) {
    // The message shows the rejected value as plain text.
    throw DatasetError(QStringLiteral("'%1' is not a valid %2").arg(plainText(v), what));
}

qint64 toWhole(const QVariant& v) {
    if (isDecimal(v))
        return v.value<Decimal>().toInt64();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The 9.2e18 limit stays under the qint64 maximum (about 9.22e18), so llround cannot
        // overflow. NaN and infinity are refused.
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            invalid(QStringLiteral("integer value"), v);
        // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(d);
    }
    default: {
        bool ok = false;
        // Text is trimmed before parsing, so " 42 " gives 42, while "4,2" is refused.
        const qint64 r = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            invalid(QStringLiteral("integer value"), v);
        return r;
    }
    }
}

Decimal toDecimal(const QVariant& v) {
    bool ok = true;
    Decimal d;
    try {
        // Exceptions from Decimal::fromVariant are reported the same way as a failed conversion.
        d = Decimal::fromVariant(v, &ok);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        invalid(QStringLiteral("floating point value"), v);
    return d;
}

} // namespace

Field::Field(DatasetBase& dataset, const QString& name, FieldKind kind, ColumnType type, int size)
    : m_dataset(&dataset), m_name(name), m_kind(kind), m_type(type), m_size(size) {}

bool Field::isNumeric() const {
    switch (m_type) {
    case ColumnType::SmallInt:
    case ColumnType::Integer:
    case ColumnType::BigInt:
    case ColumnType::Numeric:
    case ColumnType::Float:
    case ColumnType::Double:
        return true;
    default:
        return false;
    }
}

bool Field::isText() const {
    return m_type == ColumnType::Char || m_type == ColumnType::VarChar || m_type == ColumnType::TextBlob;
}

bool Field::isDateTime() const {
    return m_type == ColumnType::Date || m_type == ColumnType::Time || m_type == ColumnType::Timestamp;
}

int Field::index() const {
    // This is the field's position in the dataset's field list, or -1 when the field is not in
    // that list.
    return static_cast<int>(m_dataset->fields().indexOf(const_cast<Field*>(this)));
}

QString Field::origin() const {
    if (m_relation.isEmpty())
        return {};
    // Gives the relation and field as quoted identifiers; it is empty when no relation is set.
    return QStringLiteral("\"%1\".\"%2\"").arg(m_relation, m_originField);
}

void Field::setDisplayLabel(const QString& label) {
    m_label = label;
    m_dataset->notifyLayoutChanged();
}

void Field::setRequired(bool required) {
    m_required = required;
    // m_requiredSet records that required was set explicitly, even when it was set to false.
    m_requiredSet = true;
}

void Field::setVisible(bool visible) {
    // Grid columns come from visible fields, so a visibility change resets views. The early return
    // avoids a needless reset.
    if (visible == m_visible)
        return;
    m_dataset->notifyAboutToReset();
    m_visible = visible;
    m_dataset->notifyReset();
}

void Field::setDisplayFormat(const QString& format) {
    m_displayFormat = format;
    m_dataset->notifyLayoutChanged();
}

QVariant Field::value() const {
    return m_dataset->fieldValue(*this);
}

QVariant Field::oldValue() const {
    return m_dataset->fieldOldValue(*this);
}

void Field::accessError(const char* typeName) const {
    throw DatasetError(
        QStringLiteral("Cannot access field '%1' as type %2").arg(m_name, QLatin1String(typeName)));
}

int Field::asInteger() const {
    return static_cast<int>(asInt64());
}

qint64 Field::asInt64() const {
    const QVariant v = value();
    // Null reads as 0 here and in asFloat, as an empty Decimal in asDecimal, and as false in
    // asBoolean.
    if (v.isNull())
        return 0;
    // Date-time and Blob columns are refused whatever value they hold.
    if (isDateTime() || m_type == ColumnType::Blob)
        accessError("Integer");
    return toWhole(v);
}

Decimal Field::asDecimal() const {
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (isDateTime() || m_type == ColumnType::Blob)
        accessError("Decimal");
    return toDecimal(v);
}

double Field::asFloat() const {
    const QVariant v = value();
    if (v.isNull())
        return 0;
    if (isDecimal(v))
        return v.value<Decimal>().toDouble();
    if (isDateTime() || m_type == ColumnType::Blob)
        accessError("Float");
    if (v.metaType().id() == QMetaType::QString)
        return toDecimal(v).toDouble();
    return v.toDouble();
}

QString Field::asString() const {
    return textOf(value());
}

QDate Field::asDate() const {
    const QVariant v = value();
    if (v.isNull())
        return {};
    // Goes through convertTo, so text and date-times convert, and values that do not parse as a
    // date throw.
    return convertTo(ColumnType::Date, v).toDate();
}

QTime Field::asTime() const {
    const QVariant v = value();
    if (v.isNull())
        return {};
    return convertTo(ColumnType::Time, v).toTime();
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (v.isNull())
        return {};
    return convertTo(ColumnType::Timestamp, v).toDateTime();
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (v.isNull())
        return false;
    return convertTo(ColumnType::Boolean, v).toBool();
}

QByteArray Field::asBytes() const {
    const QVariant v = value();
    // Byte arrays are returned unchanged; any other value becomes the UTF-8 of its plain text.
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    return asString().toUtf8();
}

QString Field::displayText() const {
    return displayTextOf(value());
}

QString Field::textOf(const QVariant& value) const {
    return plainText(value);
}

QString Field::displayTextOf(const QVariant& v) const {
    // Null shows as empty even when a format is set.
    if (v.isNull())
        return {};
    if (!m_displayFormat.isEmpty()) {
        if (isNumeric()) {
            if (isDecimal(v))
                return displayformat::formatNumber(v.value<Decimal>(), m_displayFormat);
            if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
                // As many decimals as a double carries for its size, within what Decimal holds.
                const double d = v.toDouble();
                const double magnitude = std::fabs(d);
                if (!std::isfinite(d) || magnitude >= 1e17)
                    return plainText(v);
                // For 1234.5, log10 is about 3.09, giving 4 integer digits and clamp(13, 0, 9) = 9
                // decimals. A 14-digit magnitude keeps 3 decimals.
                const int intDigits = magnitude >= 1 ? static_cast<int>(std::log10(magnitude)) + 1 : 1;
                const int decimals = std::clamp(17 - intDigits, 0, 9);
                return displayformat::formatNumber(Decimal::fromDouble(d, decimals).normalized(),
                                                   m_displayFormat);
            }
            // Other numeric values are rounded to whole numbers through toWhole before formatting.
            return displayformat::formatNumber(Decimal::fromInt(toWhole(v)), m_displayFormat);
        }
        if (isDateTime()) {
            // A date is placed at midnight, and a time is placed on 30 December 1899, so date-only
            // and time-only masks both work.
            const QDateTime dt = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
                                 : v.metaType().id() == QMetaType::QTime
                                     ? QDateTime(QDate(1899, 12, 30), v.toTime())
                                     : v.toDateTime();
            return displayformat::formatDateTime(dt, m_displayFormat);
        }
    }
    return plainText(v);
}

void Field::setValue(const QVariant& value) {
    m_dataset->setFieldValue(*this, value);
}

QVariant Field::convert(const QVariant& value) const {
    QVariant v = convertTo(m_type, value);
    if (v.isNull())
        return v;
    // Numeric columns are rescaled to the column scale, and an overflow while rescaling is
    // reported as the field's range error.
    if (m_type == ColumnType::Numeric || (m_type == ColumnType::Unknown && isDecimal(v))) {
        Decimal d = v.value<Decimal>();
        try {
            if (m_type == ColumnType::Numeric)
                d = d.rescaled(m_scale);
        } catch (const std::overflow_error&) {
            rangeError(value);
        }
        // A numeric(p,s) column holds less than 10^(p-s).
        const int intDigits = m_precision - m_scale;
        if (m_precision > 0 && intDigits < 19) {
            qint64 bound = 1;
            for (int i = 0; i < intDigits; ++i)
                bound *= 10;
            const Decimal b = Decimal::fromInt(bound);
            if (d >= b || d <= -b)
                rangeError(value);
        }
        return QVariant::fromValue(d);
    }
    // convertTo gave a qlonglong; it is checked against the 16- or 32-bit limits, so 40000 fails
    // for SmallInt. BigInt values pass unchecked.
    if (m_type == ColumnType::SmallInt || m_type == ColumnType::Integer) {
        const qlonglong n = v.toLongLong();
        const qlonglong lo = m_type == ColumnType::SmallInt ? std::numeric_limits<qint16>::min()
                                                            : std::numeric_limits<qint32>::min();
        const qlonglong hi = m_type == ColumnType::SmallInt ? std::numeric_limits<qint16>::max()
                                                            : std::numeric_limits<qint32>::max();
        if (n < lo || n > hi)
            rangeError(value);
        return static_cast<int>(n);
    }
    return v;
}

void Field::rangeError(const QVariant& value) const {
    // The message uses the display label and the plain text of the value as it was given.
    throw DatasetError(
        QStringLiteral("%1 is not a valid value for field '%2'").arg(plainText(value), displayLabel()));
}

QVariant Field::convertTo(ColumnType type, const QVariant& value) {
    // Empty or whitespace-only text becomes null for every typed column.
    if (value.isNull() || !value.isValid())
        return {};
    const int id = value.metaType().id();
    const bool text = id == QMetaType::QString;
    const QString s = text ? value.toString().trimmed() : QString();
    switch (type) {
    case ColumnType::SmallInt:
    case ColumnType::Integer:
        if (text && s.isEmpty())
            return {};
        // Doubles are rounded to whole numbers here, so 2.6 stored into an integer column gives 3.
        return static_cast<qlonglong>(toWhole(value));
    case ColumnType::BigInt:
        if (text && s.isEmpty())
            return {};
        return static_cast<qlonglong>(toWhole(value));
    case ColumnType::Numeric:
        if (text && s.isEmpty())
            return {};
        // A boolean becomes the number 0 or 1.
        if (id == QMetaType::Bool)
            return QVariant::fromValue(Decimal::fromInt(value.toBool() ? 1 : 0));
        return QVariant::fromValue(toDecimal(text ? QVariant(s) : value));
    case ColumnType::Float:
    case ColumnType::Double:
        if (text && s.isEmpty())
            return {};
        if (isDecimal(value))
            return value.value<Decimal>().toDouble();
        if (text)
            return toDecimal(QVariant(s)).toDouble();
        // Date and time values are refused for floating columns.
        if (id == QMetaType::QDate || id == QMetaType::QDateTime || id == QMetaType::QTime)
            invalid(QStringLiteral("floating point value"), value);
        return value.toDouble();
    case ColumnType::Char:
    case ColumnType::VarChar:
    case ColumnType::TextBlob: {
        const QString t = plainText(value);
        // Empty text is stored as null, not as an empty string.
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case ColumnType::Date: {
        if (id == QMetaType::QDate)
            return value;
        if (id == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (text && s.isEmpty())
            return {};
        // s is empty for values that are not text, so those values parse their own toString.
        const QDate d = parseDate(s.isEmpty() ? value.toString() : s);
        if (!d.isValid())
            invalid(QStringLiteral("date"), value);
        return d;
    }
    case ColumnType::Time: {
        if (id == QMetaType::QTime)
            return value;
        if (id == QMetaType::QDateTime)
            return value.toDateTime().time();
        if (text && s.isEmpty())
            return {};
        const QTime t = parseTime(s);
        if (!t.isValid())
            invalid(QStringLiteral("time"), value);
        return t;
    }
    case ColumnType::Timestamp: {
        if (id == QMetaType::QDateTime)
            return value;
        if (id == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        if (text && s.isEmpty())
            return {};
        const QDateTime dt = parseDateTime(s);
        if (!dt.isValid())
            invalid(QStringLiteral("date and time"), value);
        return dt;
    }
    case ColumnType::Blob:
        if (id == QMetaType::QByteArray)
            return value;
        return plainText(value).toUtf8();
    case ColumnType::Boolean:
        if (id == QMetaType::Bool)
            return value;
        if (text) {
            if (s.isEmpty())
                return {};
            // Only an upper-case "S" or "N" is accepted, while "true" and "false" ignore case, so
            // "s" is refused.
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == u"S" || s == u"1")
                return true;
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == u"N" || s == u"0")
                return false;
            invalid(QStringLiteral("boolean value"), value);
        }
        // Numbers and other values are true when their whole value is non-zero.
        return toWhole(value) != 0;
    case ColumnType::Unknown:
        return value;
    }
    return value;
}
