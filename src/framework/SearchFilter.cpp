/*
 * Builds the search dialog's where clause as text. The constructor starts it with the form's own
 * condition, each add method appends one test ending in " and ", and condition() drops the last
 * "and" or closes a filter that added nothing. The static helpers choose editors and fields, list
 * lookup values, and swap a statement's where clause, which apply uses to reopen a dataset.
 */
#include "framework/SearchFilter.h"

#include "dataset/Dataset.h"
#include "dataset/DisplayFormat.h"
#include "framework/SqlLiteral.h"
#include "framework/UnFuncoes.h"
#include "framework/VelmoraError.h"

#include <memory>

namespace {

const QString kWhere = QStringLiteral("where");
const QString kOrderBy = QStringLiteral("order by");

// The form's condition without its word "where".
QString ownCondition(const QString& mywhere) {
    // Drops the five letters of "where", so mywhere must begin with that word, as
    // RecompoeConsulta's mywhere does; the blank after it stays.
    return mywhere.mid(5);
}

QString firstName(const QString& names) {
    // First of a ';'-separated list: "ID_A;ID_B" gives "ID_A".
    return names.section(u';', 0, 0).trimmed();
}

// A number as the statement wants it: plain text, "." for the decimals.
QString numberLiteral(const Decimal& value) {
    return UnFuncoes::ValorParaSQL(displayformat::plainNumber(value));
}

// An empty date box reads as the calendar's day zero.
QString dateLiteral(const std::optional<QDate>& date) {
    return DateLiteral(date.value_or(QDate(1899, 12, 30)), QStringLiteral("mm/dd/yyyy"));
}

} // namespace

SearchFilter::SearchFilter(const QString& mywhere) {
    // Both texts end in a blank, so each test is appended as it stands; the bare " where " is how
    // condition() knows nothing was added.
    m_text = mywhere.isEmpty() ? QStringLiteral(" where ")
                               : QStringLiteral(" where ") + ownCondition(mywhere) + QStringLiteral(" and ");
}

SearchFilter::Editor SearchFilter::editorFor(const Field& field) {
    if (field.kind() == FieldKind::Lookup)
        return Editor::Lookup;
    switch (field.type()) {
    case ColumnType::Char:
    case ColumnType::VarChar:
        // Lookup fields are already handled, so this is a text field of any other kind but Data.
        if (field.kind() != FieldKind::Data)
            return Editor::PlainText;
        return field.tag() == 1 ? Editor::Flag : Editor::Text;
    case ColumnType::TextBlob:
        return Editor::Memo;
    case ColumnType::Numeric:
    case ColumnType::Float:
    case ColumnType::Double:
        return Editor::Number;
    case ColumnType::SmallInt:
    case ColumnType::Integer:
    case ColumnType::BigInt:
        return Editor::Integer;
    case ColumnType::Date:
    case ColumnType::Timestamp:
        return Editor::Date;
    // Blob and every type not listed end here.
    default:
        throw VelmoraError(QStringLiteral("Tipo de Campo não encontrado."));
    }
}

QStringList SearchFilter::fieldLabels(const DatasetBase& dataset) {
    QStringList labels;
    for (const Field* f : dataset.fields()) {
        // A display label equal to the field name means the field has no label of its own.
        if (f->displayLabel() == f->fieldName())
            continue;
        if (f->type() == ColumnType::Blob || f->type() == ColumnType::TextBlob)
            continue;
        // The prefix test is case sensitive.
        if (f->fieldName().startsWith(QLatin1String("ID")))
            continue;
        labels << f->displayLabel();
    }
    return labels;
}

Field* SearchFilter::fieldByLabel(const DatasetBase& dataset, const QString& label) {
    for (Field* f : dataset.fields())
        if (f->displayLabel() == label)
            return f;
    return nullptr;
}

QString SearchFilter::columnOf(const Field& field) {
    // The lookup field itself is no column of the statement: its key is.
    if (field.kind() == FieldKind::Lookup && !field.keyFields().isEmpty())
        return firstName(field.keyFields());
    return field.fieldName();
}

QList<SearchFilter::LookupItem> SearchFilter::lookupItems(const Field& lookupField) {
    QList<LookupItem> items;
    DatasetBase* source = lookupField.lookupDataset();
    if (!source)
        return items;
    const QString keyName = firstName(lookupField.lookupKeyFields());
    const QString resultName = lookupField.lookupResultField();

    // A query's statement is opened again in a Dataset local to this call, with its transaction,
    // data source and each non-null parameter, so the form's dataset keeps its position. A source
    // that is no Dataset and is not active gives no items.
    if (auto* query = dynamic_cast<Dataset*>(source)) {
        Dataset copy(query->transaction(), query->sql());
        copy.setDataSource(query->dataSource());
        for (const QString& name : copy.paramNames())
            if (!query->param(name).isNull())
                copy.setParam(name, query->param(name));
        copy.open();
        const Field& key = copy.fieldByName(keyName);
        const Field& result = copy.fieldByName(resultName);
        for (copy.first(); !copy.eof(); copy.next())
            items.append({result.asString(), key.value()});
        return items;
    }
    // A memory table: its rows as they stand, without moving it.
    if (!source->isActive())
        return items;
    const Field& key = source->fieldByName(keyName);
    const Field& result = source->fieldByName(resultName);
    for (int r = 0; r < source->recordCount(); ++r)
        items.append({result.textOf(source->valueAt(r, result)), source->valueAt(r, key)});
    return items;
}

void SearchFilter::addText(const QString& column, const QString& text) {
    // "abc" gives "UPPER(col) like UPPER(" + QuotedStr("abc%") + ") and ", a prefix match that
    // ignores case.
    if (text.isEmpty())
        m_text += column + QStringLiteral(" is Null and ");
    else
        m_text += QStringLiteral("UPPER(") + column + QStringLiteral(") like UPPER(") +
                  QuotedStr(text + u'%') + QStringLiteral(") and ");
}

void SearchFilter::addWords(const QString& column, const QString& text, Match match) {
    if (text.isEmpty()) {
        m_text += column + QStringLiteral(" is Null and ");
        return;
    }
    // Contains also puts "%" before the text: "met" gives "%met%", BeginsWith gives "met%".
    const QString pattern = (match == Match::Contains ? QStringLiteral("%") : QString()) + text + u'%';
    m_text += column + QStringLiteral(" collate UNICODE_CI_AI like ") + QuotedStr(pattern) +
              QStringLiteral(" and ");
}

void SearchFilter::addMemo(const QString& column, const QString& text) {
    // Unlike addText there is no UPPER, so the case must match.
    if (text.isEmpty())
        m_text += column + QStringLiteral(" is Null and ");
    else
        m_text += column + QStringLiteral(" like ") + QuotedStr(text + u'%') + QStringLiteral(" and ");
}

void SearchFilter::addRange(const QString& column, const Decimal& lower, const Decimal& upper) {
    // Upper decides first: lower 5 with upper 0 gives "= 5"; lower 0 with upper 10 gives "between
    // 0 and 10"; both 0 match a NULL or zero column.
    if (!upper.isZero())
        m_text += column + QStringLiteral(" between ") + numberLiteral(lower) + QStringLiteral(" and ") +
                  numberLiteral(upper) + QStringLiteral(" and ");
    else if (!lower.isZero())
        m_text += column + QStringLiteral(" = ") + numberLiteral(lower) + QStringLiteral(" and ");
    else
        m_text += QStringLiteral(" ( ") + column + QStringLiteral(" is Null or ") + column +
                  QStringLiteral(" = 0 )  and ");
}

void SearchFilter::addDateRange(const QString& column, const std::optional<QDate>& lower,
                                const std::optional<QDate>& upper) {
    // An upper date without a lower one becomes a between starting at the day-zero date
    // dateLiteral uses for an empty box.
    if (upper)
        m_text += column + QStringLiteral(" between ") + dateLiteral(lower) + QStringLiteral(" and ") +
                  dateLiteral(upper) + QStringLiteral(" and ");
    else if (lower)
        // Month first, as the database reads a date with slashes; the box shows it day first.
        m_text += column + QStringLiteral(" = ") + dateLiteral(lower) + QStringLiteral(" and ");
    else
        m_text += column + QStringLiteral(" is Null and ");
}

void SearchFilter::addLookup(const QString& column, const QVariant& key) {
    if (key.isNull()) {
        m_text += column + QStringLiteral(" is Null and ");
        return;
    }
    // A key read from a text column stays text, whatever it looks like.
    bool isNumber = false;
    // A QString key leaves isNumber false and is quoted; another variant is quoted only when
    // Decimal::fromVariant fails or the column is SG_ESTADO in any case.
    const Decimal number =
        key.typeId() == QMetaType::QString ? Decimal() : Decimal::fromVariant(key, &isNumber);
    const bool asText = !isNumber || column.compare(QLatin1String("SG_ESTADO"), Qt::CaseInsensitive) == 0;
    const QString literal = asText ? QuotedStr(key.toString()) : numberLiteral(number);
    m_text += column + QStringLiteral(" = ") + literal + QStringLiteral(" and ");
}

QString SearchFilter::condition() const {
    QString text = m_text;
    // Only an empty mywhere with no tests leaves the bare text, and it becomes a filter that
    // selects nothing.
    if (text == QLatin1String(" where "))
        return QStringLiteral(" where 0=1 ");
    // Drops the last "and " and keeps the blank before it: " where A = 1 and " gives " where A = 1
    // ".
    if (text.endsWith(QLatin1String("and ")))
        text.chop(4);
    return text;
}

QString SearchFilter::noFieldCondition(const QString& mywhere) {
    QString text = QStringLiteral(" where 0=1 ");
    // With mywhere "where A=1" the result is " where 0=1  and  A=1"; showAllCondition does the
    // same with 0=0.
    if (!mywhere.isEmpty())
        text += QStringLiteral(" and ") + ownCondition(mywhere);
    return text;
}

QString SearchFilter::showAllCondition(const QString& mywhere) {
    QString text = QStringLiteral(" where 0=0 ");
    if (!mywhere.isEmpty())
        text += QStringLiteral(" and ") + ownCondition(mywhere);
    return text;
}

QString SearchFilter::replaceWhere(const QString& sql, const QString& condition) {
    // Everything from the first "where" is cut, its order clause included; without "where" the cut
    // starts at "order by", and with neither the condition is appended at the end.
    qsizetype at = sql.indexOf(kWhere);
    if (at < 0)
        at = sql.indexOf(kOrderBy);
    return (at < 0 ? sql : sql.left(at)) + condition;
}

void SearchFilter::apply(Dataset& dataset, const QString& condition) {
    // The statement is swapped only while the dataset is closed.
    dataset.close();
    dataset.setSql(replaceWhere(dataset.sql(), condition));
    dataset.open();
}
