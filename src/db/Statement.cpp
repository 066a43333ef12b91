/*
 * Implements Statement over the Firebird OO API. setSql rewrites ":name" markers to "?" and maps
 * each name to its positions. prepare asks the server for input and output metadata and derives
 * the Column descriptions. execute encodes the QVariant values into the input message buffer and
 * runs the statement, and fetch and value decode the output buffer row by row. Slot caches each
 * field's type, length and offsets, so encoding and decoding make no further metadata calls. Impl
 * owns the Firebird handles, and a select registers with its Transaction so that it is closed when
 * the transaction ends.
 */
#include "Statement.h"

#include "Blob.h"
#include "Connection.h"
#include "FbApi.h"
#include "Transaction.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <cstring>

using namespace Firebird;

namespace {

// Largest length that widening gives a varchar parameter; a longer text is still cut to this many
// bytes when it is copied.
constexpr unsigned MaxVarcharBytes = 32765;
// ISC_DATE counts days from this Julian day, so Julian day 2400011 is stored as 10.
constexpr int IscDateEpochJulianDay = 2400001; // 17 Nov 1858

// Result of parseNamedParams: positions[k] names the k-th "?" in text, so a name used twice has
// two entries.
struct ParsedSql {
    QString text;            // with "?" in place of the names
    QStringList positions;   // upper-case name of each "?"
};

// Replaces ":name" outside strings, quoted identifiers and comments by "?".
ParsedSql parseNamedParams(const QString& sql) {
    // Single pass that copies sql into text; quoted runs and comments are copied verbatim, so a
    // colon inside them is not taken for a parameter.
    ParsedSql out;
    out.text.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // A doubled quote inside a literal or quoted identifier is an escaped quote and does not
        // end it; for 'it''s :x' the pair is skipped and the whole literal, :x included, is copied
        // unchanged.
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // When the closing quote never comes, j reaches n and mid copies to the end of the
            // text.
            out.text += sql.mid(i, j - i + 1);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // A line comment runs up to the newline, which is left for the next iteration to copy.
            int j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            out.text += sql.mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            // An unterminated block comment takes the rest of the text.
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out.text += sql.mid(i, j - i);
            i = j;
        } else if (c == u':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == u'_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
                ++j;
            // "where id = :Id or :id > 0" yields text "where id = ? or ? > 0" and positions ["ID",
            // "ID"].
            out.positions << sql.mid(i + 1, j - i - 1).toUpper();
            out.text += u'?';
            i = j;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

// Only the leading keyword counts, in any case, after optional whitespace: create, alter,
// recreate, execute block or set term.
bool startsPsql(const QString& sql) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(create|alter|recreate|execute\s+block|set\s+term))"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// For the integer types a negative scale means a scaled decimal, so SQL_LONG with scale -2 becomes
// Numeric; blob subtype 1 is text.
ColumnType typeOf(unsigned sqlType, int scale, unsigned subType) {
    switch (sqlType) {
    case SQL_SHORT:
        return scale < 0 ? ColumnType::Numeric : ColumnType::SmallInt;
    case SQL_LONG:
        return scale < 0 ? ColumnType::Numeric : ColumnType::Integer;
    case SQL_INT64:
        return scale < 0 ? ColumnType::Numeric : ColumnType::BigInt;
    case SQL_FLOAT:
        return ColumnType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ColumnType::Double;
    case SQL_TEXT:
        return ColumnType::Char;
    case SQL_VARYING:
        return ColumnType::VarChar;
    case SQL_TYPE_DATE:
        return ColumnType::Date;
    case SQL_TYPE_TIME:
        return ColumnType::Time;
    case SQL_TIMESTAMP:
        return ColumnType::Timestamp;
    case SQL_BLOB:
        return subType == 1 ? ColumnType::TextBlob : ColumnType::Blob;
    case SQL_BOOLEAN:
        return ColumnType::Boolean;
    default:
        return ColumnType::Unknown;
    }
}

// Bytes one character can take in the character set; it turns a byte length into a character
// count, and any other set counts one byte per character.
int bytesPerChar(unsigned charset) {
    switch (charset) {
    case 4: // UTF8
    case 3: // UNICODE_FSS
        return 4;
    default:
        return 1;
    }
}

// Layout of one message field: offset and nullOffset point into the message buffer, and for a
// varchar the code treats length as the room after its 2-byte length prefix.
struct Slot {
    unsigned type = 0;
    unsigned subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// Reads every field of meta into Slots inside one call; a null meta gives an empty vector. The low
// bit of a Firebird type marks nullability, so it is cleared to leave the base type.
std::vector<Slot> slotsOf(IMessageMetadata* meta) {
    std::vector<Slot> out;
    if (!meta)
        return out;
    fbapi::call([&](fbapi::Status* st) {
        const unsigned n = meta->getCount(st);
        out.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            Slot& s = out[i];
            s.type = meta->getType(st, i) & ~1u;
            s.subType = static_cast<unsigned>(meta->getSubType(st, i));
            s.scale = meta->getScale(st, i);
            s.length = meta->getLength(st, i);
            s.charset = meta->getCharSet(st, i);
            s.offset = meta->getOffset(st, i);
            s.nullOffset = meta->getNullOffset(st, i);
        }
    });
    return out;
}

// Reports a value that cannot become the parameter's type, with the value's text in the message.
[[noreturn]] void conversionError(const QVariant& v) {
    throw DatabaseError(QStringLiteral("conversion error from string \"%1\"").arg(v.toString()), -413,
                        QStringLiteral("22018"));
}

// Takes a Decimal as it is, parses a string as a Decimal, and otherwise relies on QVariant's
// conversion to qint64; it throws when the chosen route fails.
qint64 toInteger(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toInt64();
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const Decimal d = Decimal::fromString(v.toString(), &ok);
        if (!ok)
            conversionError(v);
        return d.toInt64();
    }
    bool ok = false;
    const qint64 r = v.toLongLong(&ok);
    if (!ok)
        conversionError(v);
    return r;
}

// The formats are tried in order and the first that parses wins, so the day-first slash form is
// tried before the year-first one.
QDate toDate(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    for (const char* f : {"yyyy-MM-dd", "dd/MM/yyyy", "yyyy/MM/dd", "dd.MM.yyyy"}) {
        const QDate d = QDate::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    conversionError(v);
}

// Millisecond precision is tried first; a text such as "08:30" parses only with the last format.
QTime toTime(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QTime)
        return v.toTime();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().time();
    const QString s = v.toString().trimmed();
    for (const char* f : {"hh:mm:ss.zzz", "hh:mm:ss", "hh:mm"}) {
        const QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    conversionError(v);
}

// When neither ISO nor the day-first form parses, the value is read as a date alone at midnight,
// and toDate throws if that fails too.
QDateTime toDateTime(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!dt.isValid())
        return QDateTime(toDate(v), QTime(0, 0));
    return dt;
}

// Bytes sent for a text or blob parameter: a QByteArray as given, a Decimal through its own text,
// a QDate in ISO form, anything else as UTF-8 of toString.
QByteArray textBytes(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString().toUtf8();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate).toUtf8();
    return v.toString().toUtf8();
}

} // namespace

// Private state of Statement. values is indexed by input position, and texts holds each position's
// encoded text during execute. The statement, metadata and cursor handles are freed by releaseAll.
struct Statement::Impl {
    bool paramCheck = true;
    // Once true, setSql keeps paramCheck instead of choosing from the SQL text.
    bool paramCheckSet = false;
    ParsedSql parsed;
    // Upper-case name to every position it takes in values.
    QHash<QString, QList<int>> byName;
    std::vector<QVariant> values;
    std::vector<QByteArray> texts;

    IStatement* stmt = nullptr;
    unsigned type = 0;
    IMessageMetadata* inMeta = nullptr; // as sent: char parameters turned into varchar
    std::vector<Slot> inSlots;
    QByteArray inBuf;
    IMessageMetadata* outMeta = nullptr;
    std::vector<Slot> outSlots;
    QByteArray outBuf;
    IResultSet* cursor = nullptr;
    bool pendingRow = false; // EXECUTE PROCEDURE / RETURNING output waiting for fetch()
    bool rowValid = false;
    // -1 before any execute and while a cursor is open; 0 after a COMMIT or ROLLBACK given as
    // text.
    qint64 affected = -1;
    // Id returned by Transaction::addEndListener; 0 while none is registered.
    int endListener = 0;

    ~Impl() { releaseAll(); }

    // cursor is cleared before closing, so a throwing close leaves no dangling member. close frees
    // the handle when it succeeds; when it throws, release drops the reference instead.
    void releaseCursor() {
        if (cursor) {
            IResultSet* c = cursor;
            cursor = nullptr;
            try {
                fbapi::call([&](fbapi::Status* st) { c->close(st); });
            } catch (...) {
                c->release();
            }
        }
    }
    // The cursor goes first because it depends on the statement, which follows the same pattern:
    // free on success, release when free throws.
    void releaseAll() {
        releaseCursor();
        if (inMeta)
            inMeta->release();
        if (outMeta)
            outMeta->release();
        inMeta = outMeta = nullptr;
        if (stmt) {
            IStatement* s = stmt;
            stmt = nullptr;
            try {
                fbapi::call([&](fbapi::Status* st) { s->free(st); });
            } catch (...) {
                s->release();
            }
        }
    }
};

// setSql only parses the text here; the server first sees it at prepare.
Statement::Statement(Transaction& transaction, const QString& sql)
    : d(std::make_unique<Impl>()), m_transaction(&transaction) {
    setSql(sql);
}

// Only the listener is undone here; Impl's destructor frees the Firebird handles afterwards.
Statement::~Statement() {
    if (d->endListener)
        m_transaction->removeEndListener(d->endListener);
}

// The open cursor belongs to the old transaction, so it is closed and the old end listener
// removed; the next select registers a new one.
void Statement::setTransaction(Transaction& transaction) {
    if (&transaction == m_transaction)
        return;
    close();
    if (d->endListener) {
        m_transaction->removeEndListener(d->endListener);
        d->endListener = 0;
    }
    // A prepared statement belongs to the attachment, so it survives a change of transaction
    // on the same connection only.
    if (&transaction.connection() != &m_transaction->connection())
        unprepare();
    m_transaction = &transaction;
}

// Drops any prepared statement, then parses again, resetting every value to null, one per marker.
// With no explicit setParamCheck, a text starting with "execute block" is kept as written and has
// no named parameters.
void Statement::setSql(const QString& sql) {
    unprepare();
    m_sql = sql;
    const bool check = d->paramCheckSet ? d->paramCheck : !startsPsql(sql);
    d->parsed = check ? parseNamedParams(sql) : ParsedSql{sql, {}};
    d->byName.clear();
    for (int i = 0; i < d->parsed.positions.size(); ++i)
        d->byName[d->parsed.positions[i]].append(i);
    d->values.assign(d->parsed.positions.size(), QVariant());
}

// Parses again under the new choice; the old values are kept only when the marker count is
// unchanged, since otherwise their positions would not line up.
void Statement::setParamCheck(bool on) {
    d->paramCheck = on;
    d->paramCheckSet = true;
    const std::vector<QVariant> keep = d->values;
    setSql(m_sql);
    if (keep.size() == d->values.size())
        d->values = keep;
}

bool Statement::isPrepared() const { return d->stmt != nullptr; }

void Statement::unprepare() {
    if (!d)
        return;
    // Columns are cleared too, so column() describes only a prepared statement.
    d->releaseAll();
    d->rowValid = d->pendingRow = false;
    m_columns.clear();
}

// Does nothing when already prepared. It prepares through the attachment of the transaction's
// connection and fetches the metadata in the same call.
void Statement::prepare() {
    if (d->stmt)
        return;
    IAttachment* att = m_transaction->connection().attachment();
    ITransaction* tra = m_transaction->handle();
    const QByteArray text = d->parsed.text.toUtf8();
    fbapi::call(
        [&](fbapi::Status* st) {
            d->stmt = att->prepare(st, tra, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
            d->type = d->stmt->getType(st);

            // The builder copies the server's input layout, so the original metadata can be
            // released once the varchar version is built.
            IMessageMetadata* in = d->stmt->getInputMetadata(st);
            // Char parameters travel as varchar so that short texts need no padding.
            IMetadataBuilder* b = in->getBuilder(st);
            const unsigned n = in->getCount(st);
            for (unsigned i = 0; i < n; ++i)
                if ((in->getType(st, i) & ~1u) == SQL_TEXT)
                    b->setType(st, i, SQL_VARYING);
            in->release();
            d->inMeta = b->getMetadata(st);
            b->release();
            // The input buffer is sized from the rewritten layout, not from the server's.
            d->inBuf = QByteArray(static_cast<int>(d->inMeta->getMessageLength(st)), '\0');

            d->outMeta = d->stmt->getOutputMetadata(st);
            d->outBuf = QByteArray(static_cast<int>(d->outMeta->getMessageLength(st)), '\0');
            m_columns.clear();
            const unsigned cols = d->outMeta->getCount(st);
            for (unsigned i = 0; i < cols; ++i) {
                Column c;
                c.name = QString::fromUtf8(d->outMeta->getAlias(st, i));
                c.field = QString::fromUtf8(d->outMeta->getField(st, i));
                c.relation = QString::fromUtf8(d->outMeta->getRelation(st, i));
                const unsigned t = d->outMeta->getType(st, i) & ~1u;
                // Firebird gives the scale as negative; Column keeps it positive, and typeOf gets
                // it negated back, so a server scale of -2 yields Numeric with c.scale 2.
                c.scale = -d->outMeta->getScale(st, i);
                c.type = typeOf(t, -c.scale, static_cast<unsigned>(d->outMeta->getSubType(st, i)));
                const unsigned len = d->outMeta->getLength(st, i);
                // For text the byte length is divided by the character width: a UTF8 column
                // reporting 40 bytes gets size 10.
                c.size = (c.type == ColumnType::Char || c.type == ColumnType::VarChar)
                             ? static_cast<int>(len) / bytesPerChar(d->outMeta->getCharSet(st, i))
                             : static_cast<int>(len);
                c.nullable = d->outMeta->isNullable(st, i);
                // An empty alias falls back to the field name.
                if (c.name.isEmpty())
                    c.name = c.field;
                m_columns.push_back(c);
            }
        },
        m_sql);
    // Layouts are read once here and reused by every execute, fetch and value.
    d->inSlots = slotsOf(d->inMeta);
    d->outSlots = slotsOf(d->outMeta);
    // For "select * from t where id = ?" no name was parsed, so values grows from 0 to 1 entry;
    // such a marker can get no value through setParam and is sent as NULL.
    if (static_cast<int>(d->inSlots.size()) != static_cast<int>(d->values.size())) {
        // Unnamed "?" markers or a mismatch: size the value list after the server's view.
        d->values.resize(d->inSlots.size());
    }
}

// De-duplication keeps the order of first appearance.
QStringList Statement::paramNames() const {
    QStringList names;
    for (const QString& n : d->parsed.positions)
        if (!names.contains(n))
            names << n;
    return names;
}

bool Statement::hasParam(const QString& name) const { return d->byName.contains(name.toUpper()); }

// The name is matched in upper case, as parseNamedParams stores it, and every position it takes
// gets the value.
void Statement::setParam(const QString& name, const QVariant& value) {
    const auto it = d->byName.constFind(name.toUpper());
    if (it == d->byName.constEnd())
        throw DatabaseError(QStringLiteral("Parameter %1 not found").arg(name));
    for (int pos : *it)
        d->values[pos] = value;
}

// The value at the first position of the name; null for an unknown name.
QVariant Statement::param(const QString& name) const {
    const auto it = d->byName.constFind(name.toUpper());
    return it == d->byName.constEnd() ? QVariant() : d->values[it->first()];
}

// Keeps the number of values and only nulls them.
void Statement::clearParams() { std::fill(d->values.begin(), d->values.end(), QVariant()); }

// type is 0 until prepare, so this is false before it.
bool Statement::isSelect() const {
    return d->type == isc_info_sql_stmt_select || d->type == isc_info_sql_stmt_select_for_upd;
}

// Closes the previous result, prepares if needed, encodes every value into inBuf and runs. The
// values stay set, so a repeated execute sends them again.
void Statement::execute() {
    close();
    prepare();
    // COMMIT / ROLLBACK [RETAIN] as text end the transaction through its object, which must know.
    if (d->type == isc_info_sql_stmt_commit || d->type == isc_info_sql_stmt_rollback) {
        static const QRegularExpression retain(QStringLiteral(R"(\bretain\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
        // RETAIN is looked for as a whole word anywhere in the text.
        const bool retaining = retain.match(d->parsed.text).hasMatch();
        if (d->type == isc_info_sql_stmt_commit)
            retaining ? m_transaction->commitRetaining() : m_transaction->commit();
        else
            retaining ? m_transaction->rollbackRetaining() : m_transaction->rollback();
        d->affected = 0;
        return;
    }
    ITransaction* tra = m_transaction->handle();
    IAttachment* att = m_transaction->connection().attachment();

    // Text values are encoded once; texts longer than the parameter allows go through with their
    // full length, so that the server reports the truncation in its own words.
    std::vector<QByteArray>& texts = d->texts;
    texts.resize(d->inSlots.size());
    // widen becomes true when a varchar text is longer in bytes than its slot, for example a
    // 25-byte text for a slot of length 20.
    bool widen = false;
    for (size_t i = 0; i < d->inSlots.size(); ++i) {
        const Slot& s = d->inSlots[i];
        if ((s.type == SQL_VARYING || s.type == SQL_BLOB) && !d->values[i].isNull()) {
            texts[i] = textBytes(d->values[i]);
            widen = widen || (s.type == SQL_VARYING && static_cast<unsigned>(texts[i].size()) > s.length);
        }
    }
    // Rebuilds the input metadata with longer varchar lengths, capped at MaxVarcharBytes, and
    // reallocates inBuf; the offsets move, so the slots are read again. The wider layout stays in
    // inMeta for later executions.
    if (widen) {
        fbapi::call([&](fbapi::Status* st) {
            IMetadataBuilder* b = d->inMeta->getBuilder(st);
            for (size_t i = 0; i < d->inSlots.size(); ++i) {
                const Slot& s = d->inSlots[i];
                if (s.type == SQL_VARYING && static_cast<unsigned>(texts[i].size()) > s.length)
                    b->setLength(st, static_cast<unsigned>(i),
                                 std::min(static_cast<unsigned>(texts[i].size()), MaxVarcharBytes));
            }
            IMessageMetadata* m = b->getMetadata(st);
            b->release();
            d->inMeta->release();
            d->inMeta = m;
            d->inBuf = QByteArray(static_cast<int>(m->getMessageLength(st)), '\0');
        });
        d->inSlots = slotsOf(d->inMeta);
    }

    // Each slot gets its null indicator, -1 for a null QVariant and 0 otherwise, and a non-null
    // value is then written at its offset in the form of its type.
    char* buf = d->inBuf.data();
    for (size_t i = 0; i < d->inSlots.size(); ++i) {
        const Slot& s = d->inSlots[i];
        const QVariant& v = d->values[i];
        auto* nullInd = reinterpret_cast<short*>(buf + s.nullOffset);
        char* p = buf + s.offset;
        if (v.isNull()) {
            *nullInd = -1;
            continue;
        }
        *nullInd = 0;
        switch (s.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            qint64 units;
            // A scaled column takes the value as a Decimal rescaled to -scale digits and sends its
            // units; an unscaled one goes through toInteger.
            if (s.scale < 0) {
                bool ok = true;
                const Decimal dec = Decimal::fromVariant(v, &ok);
                if (!ok)
                    conversionError(v);
                units = dec.rescaled(-s.scale).units();
            } else {
                units = toInteger(v);
            }
            if (s.type == SQL_SHORT)
                *reinterpret_cast<qint16*>(p) = static_cast<qint16>(units);
            else if (s.type == SQL_LONG)
                *reinterpret_cast<qint32*>(p) = static_cast<qint32>(units);
            else
                *reinterpret_cast<qint64*>(p) = units;
            // A value outside the 16- or 32-bit range throws the server's overflow text and the
            // statement is not run; the 64-bit case has no such check.
            if ((s.type == SQL_SHORT && (units < INT16_MIN || units > INT16_MAX)) ||
                (s.type == SQL_LONG && (units < INT32_MIN || units > INT32_MAX)))
                throw DatabaseError(
                    QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                   "numeric value is out of range"),
                    -802, QStringLiteral("22003"));
            break;
        }
        case SQL_FLOAT:
            *reinterpret_cast<float*>(p) = static_cast<float>(v.toDouble());
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            *reinterpret_cast<double*>(p) = v.metaType() == QMetaType::fromType<Decimal>()
                                                ? v.value<Decimal>().toDouble()
                                                : v.toDouble();
            break;
        case SQL_VARYING: {
            // Length prefix, then the bytes, cut to the slot length; after widening that is the
            // text's own length unless it exceeded MaxVarcharBytes.
            const QByteArray& bytes = texts[i];
            const auto len = static_cast<unsigned short>(std::min<qsizetype>(bytes.size(), s.length));
            *reinterpret_cast<unsigned short*>(p) = len;
            std::memcpy(p + 2, bytes.constData(), len);
            break;
        }
        case SQL_TYPE_DATE:
            *reinterpret_cast<ISC_DATE*>(p) = static_cast<ISC_DATE>(toDate(v).toJulianDay() - IscDateEpochJulianDay);
            break;
        case SQL_TYPE_TIME:
            *reinterpret_cast<ISC_TIME*>(p) = static_cast<ISC_TIME>(toTime(v).msecsSinceStartOfDay()) * 10;
            break;
        case SQL_TIMESTAMP: {
            const QDateTime dt = toDateTime(v);
            auto* ts = reinterpret_cast<ISC_TIMESTAMP*>(p);
            // The date and time of the QDateTime are taken as they stand, with no time-zone
            // conversion.
            ts->timestamp_date = static_cast<ISC_DATE>(dt.date().toJulianDay() - IscDateEpochJulianDay);
            ts->timestamp_time = static_cast<ISC_TIME>(dt.time().msecsSinceStartOfDay()) * 10;
            break;
        }
        case SQL_BLOB: {
            *reinterpret_cast<ISC_QUAD*>(p) = blob::write(att, tra, texts[i], s.subType == 1);
            break;
        }
        case SQL_BOOLEAN:
            *reinterpret_cast<FB_BOOLEAN*>(p) = v.toBool() ? FB_TRUE : FB_FALSE;
            break;
        default:
            throw DatabaseError(QStringLiteral("Unsupported parameter type %1").arg(s.type));
        }
    }

    void* inPtr = d->inBuf.data();
    try {
        run(inPtr, tra);
    } catch (DatabaseError& e) {
        // When the transaction's parameter text mentions nowait, the error is marked through
        // addNoWaitLockConflict before it goes on.
        if (m_transaction->params().contains(QLatin1String("nowait"), Qt::CaseInsensitive))
            e.addNoWaitLockConflict();
        throw;
    }
}

// A select opens a cursor and registers, once per statement, a listener that closes it when the
// transaction ends. Any other statement executes directly into outBuf.
void Statement::run(void* inPtr, ITransaction* tra) {
    if (isSelect()) {
        d->cursor = fbapi::call(
            [&](fbapi::Status* st) { return d->stmt->openCursor(st, tra, d->inMeta, inPtr, d->outMeta, 0); },
            m_sql);
        if (!d->endListener)
            d->endListener = m_transaction->addEndListener([this] { close(); });
        d->affected = -1;
    } else {
        fbapi::call(
            [&](fbapi::Status* st) {
                d->stmt->execute(st, tra, d->inMeta, inPtr, d->outMeta,
                                 d->outBuf.data());
                // The affected record count as the server reports it for this statement.
                d->affected = static_cast<qint64>(d->stmt->getAffectedRecords(st));
            },
            m_sql);
        // A non-select with output columns already has its row in outBuf; fetch hands it out once.
        d->pendingRow = !m_columns.empty();
    }
}

// rowValid is cleared first, so a failing fetch leaves no current row. The pending row is returned
// once without a server call; after it there is no cursor, so the next fetch returns false.
bool Statement::fetch() {
    d->rowValid = false;
    if (d->pendingRow) {
        d->pendingRow = false;
        d->rowValid = true;
        return true;
    }
    if (!d->cursor)
        return false;
    const int r = fbapi::call(
        [&](fbapi::Status* st) {
            return d->cursor->fetchNext(st, d->outBuf.data());
        },
        m_sql);
    // Any other result closes the cursor, so later fetches return false at once.
    if (r == IStatus::RESULT_OK) {
        d->rowValid = true;
        return true;
    }
    close();
    return false;
}

bool Statement::isOpen() const { return d->cursor != nullptr || d->pendingRow; }

// The prepared statement stays; only the cursor and the row state go.
void Statement::close() {
    d->releaseCursor();
    d->pendingRow = false;
    d->rowValid = false;
}

qint64 Statement::rowsAffected() const { return d->affected; }

// Alias matches are searched first, so an alias equal to another column's field name wins over
// that field.
int Statement::columnIndex(const QString& name) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// Needs a row from fetch; an index out of range throws from vector::at.
bool Statement::isNull(int index) const {
    if (!d->rowValid)
        throw DatabaseError(QStringLiteral("No current row"));
    const Slot& s = d->outSlots.at(index);
    return *reinterpret_cast<const short*>(d->outBuf.constData() + s.nullOffset) != 0;
}

// Decodes the slot in outBuf by its base type; a scaled integer becomes a Decimal with -scale
// digits, so 12345 stored with scale -2 gives Decimal(12345, 2).
QVariant Statement::value(int index) const {
    if (isNull(index))
        return {};
    const Slot& s = d->outSlots.at(index);
    const char* p = d->outBuf.constData() + s.offset;
    switch (s.type) {
    case SQL_SHORT:
        return s.scale < 0 ? QVariant::fromValue(Decimal(*reinterpret_cast<const qint16*>(p), -s.scale))
                           : QVariant(static_cast<int>(*reinterpret_cast<const qint16*>(p)));
    case SQL_LONG:
        return s.scale < 0 ? QVariant::fromValue(Decimal(*reinterpret_cast<const qint32*>(p), -s.scale))
                           : QVariant(static_cast<int>(*reinterpret_cast<const qint32*>(p)));
    case SQL_INT64:
        return s.scale < 0 ? QVariant::fromValue(Decimal(*reinterpret_cast<const qint64*>(p), -s.scale))
                           : QVariant(static_cast<qlonglong>(*reinterpret_cast<const qint64*>(p)));
    case SQL_FLOAT:
        return static_cast<double>(*reinterpret_cast<const float*>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return *reinterpret_cast<const double*>(p);
    // Fixed-length text arrives blank-padded and the blanks are stripped; OCTETS keeps every byte.
    case SQL_TEXT: {
        if (s.charset == 1) // OCTETS
            return QByteArray(p, static_cast<int>(s.length));
        int len = static_cast<int>(s.length);
        while (len > 0 && p[len - 1] == ' ')
            --len;
        return QString::fromUtf8(p, len);
    }
    case SQL_VARYING: {
        const auto len = *reinterpret_cast<const unsigned short*>(p);
        if (s.charset == 1)
            return QByteArray(p + 2, len);
        return QString::fromUtf8(p + 2, len);
    }
    case SQL_TYPE_DATE:
        return QDate::fromJulianDay(*reinterpret_cast<const ISC_DATE*>(p) + IscDateEpochJulianDay);
    case SQL_TYPE_TIME:
        // Reverses the tenth-of-a-millisecond encoding and drops the last digit: 15003 reads as
        // 1500 ms.
        return QTime::fromMSecsSinceStartOfDay(static_cast<int>(*reinterpret_cast<const ISC_TIME*>(p) / 10));
    case SQL_TIMESTAMP: {
        const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
        return QDateTime(QDate::fromJulianDay(ts->timestamp_date + IscDateEpochJulianDay),
                         QTime::fromMSecsSinceStartOfDay(static_cast<int>(ts->timestamp_time / 10)));
    }
    case SQL_BLOB: {
        // The blob is read from the server on every call, through the statement's current
        // transaction.
        const QByteArray bytes = blob::read(m_transaction->connection().attachment(), m_transaction->handle(),
                                            *reinterpret_cast<const ISC_QUAD*>(p));
        if (s.subType == 1)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    case SQL_BOOLEAN:
        return *reinterpret_cast<const FB_BOOLEAN*>(p) != FB_FALSE;
    default:
        return {};
    }
}

QVariant Statement::value(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Column %1 not found").arg(name));
    return value(i);
}

qint64 Statement::asInt64(int index) const {
    const QVariant v = value(index);
    // Null reads as 0.
    return v.isNull() ? 0 : toInteger(v);
}

Decimal Statement::asDecimal(int index) const {
    const QVariant v = value(index);
    // Null gives a default-constructed Decimal.
    return v.isNull() ? Decimal() : Decimal::fromVariant(v);
}

QString Statement::asString(int index) const {
    const QVariant v = value(index);
    // A Decimal uses its own text form rather than QVariant's.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

void executeImmediate(Transaction& transaction, const QString& sql) {
    // Named-parameter parsing is turned off, so a colon in the text reaches the server unchanged;
    // the statement is freed when st leaves scope.
    Statement st(transaction, sql);
    st.setParamCheck(false);
    st.execute();
}
