/*
 * Builds the sort dialog's order clause and puts it into a dataset's statement. fieldLabels and
 * fieldByLabel map the dialog's labels back to fields. add accumulates "name asc ," pieces in
 * m_items, and clause drops the last comma. apply swaps the clause in through replaceOrderBy,
 * between closing and reopening the dataset.
 */
#include "framework/SortOrder.h"

#include "dataset/Dataset.h"

QStringList SortOrder::fieldLabels(const DatasetBase& dataset) {
    QStringList labels;
    for (const Field* f : dataset.fields())
        if (f->displayLabel() != f->fieldName())
            labels << f->displayLabel();
    return labels;
}

Field* SortOrder::fieldByLabel(const DatasetBase& dataset, const QString& label) {
    for (Field* f : dataset.fields())
        if (f->displayLabel() == label)
            return f;
    return nullptr;
}

void SortOrder::add(const Field& field, bool descending) {
    QStringList names{field.fieldName()};
    if (field.kind() == FieldKind::Lookup && !field.keyFields().isEmpty())
        names = field.keyFields().split(u';', Qt::SkipEmptyParts);
    for (const QString& name : names)
        m_items += name.trimmed() + (descending ? QStringLiteral(" desc ") : QStringLiteral(" asc ")) + u',';
}

QString SortOrder::clause() const {
    if (m_items.isEmpty())
        return {};
    return QStringLiteral(" order by ") + m_items.chopped(1);
}

QString SortOrder::replaceOrderBy(const QString& sql, const QString& clause) {
    const qsizetype at = sql.indexOf(QLatin1String("order by"));
    return (at < 0 ? sql : sql.left(at)) + clause;
}

void SortOrder::apply(Dataset& dataset, const QString& clause) {
    dataset.close();
    dataset.setSql(replaceOrderBy(dataset.sql(), clause));
    dataset.open();
}
