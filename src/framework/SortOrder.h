#pragma once

#include <QString>
#include <QStringList>

class Dataset;
class DatasetBase;
class Field;

// The order clause of the sort dialog: up to three of the form's labelled fields, each ascending or
// descending. The words "order by" are searched in lower case, as the registry forms write them.
class SortOrder {
public:
    // The labels the field lists offer, in field order: fields with a label of their own.
    static QStringList fieldLabels(const DatasetBase& dataset);
    // The first field showing that label; nullptr when none does.
    static Field* fieldByLabel(const DatasetBase& dataset, const QString& label);

    // Appends a field; a lookup field sorts by its key column(s), not by the text it shows.
    void add(const Field& field, bool descending);
    // " order by A asc ,B desc "; empty when no field was added.
    QString clause() const;

    // The statement with everything from its first "order by" replaced by the clause, or the
    // clause appended when there is none. An empty clause cuts the order away.
    static QString replaceOrderBy(const QString& sql, const QString& clause);
    // Closes the dataset, rewrites its statement and opens it again.
    static void apply(Dataset& dataset, const QString& clause);

private:
    QString m_items;
};
