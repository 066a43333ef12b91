#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "db/Decimal.h"

class Dataset;
class DatasetBase;
class Field;

// The where clause of the search dialog, built from what the user put into the editors of up to
// three fields. The statement is carried as text, so every value goes in as a literal: texts and
// keys through QuotedStr, numbers as numbers, dates through DateLiteral. The words "where" and
// "order by" are searched in lower case, as the registry forms write them.
class SearchFilter {
public:
    // The editor the dialog builds for a field.
    enum class Editor {
        Text,      // `me1`: upper-case "begins with"
        Memo,      // `memo1`: "begins with", case as typed
        PlainText, // text box without a name: a field that is no column adds no condition
        Number,    // `ce1`/`ce1b` with the mask "0.00"
        Integer,   // `ce1`/`ce1b` with the mask "0"
        Date,      // `de1`/`de1b`
        Lookup,    // `lc1`: a value of the lookup dataset
        Flag,      // `ch1`: a yes/no column, adds no condition
    };

    // `mywhere` is the registry form's own where clause ("where" + condition), kept in every filter.
    explicit SearchFilter(const QString& mywhere);

    // A lookup field gets the lookup editor whatever its type, a text column with tag 1 the check
    // box; otherwise the type decides. Throws VelmoraError "Tipo de Campo não encontrado.".
    static Editor editorFor(const Field& field);
    // The labels the field lists offer, in field order: fields with a label of their own that are
    // neither blobs nor keys (names beginning with "ID").
    static QStringList fieldLabels(const DatasetBase& dataset);
    // The first field showing that label; nullptr when none does.
    static Field* fieldByLabel(const DatasetBase& dataset, const QString& label);
    // The column a condition on the field tests: a lookup field tests its key column.
    static QString columnOf(const Field& field);
    // The rows of a lookup field's list: its result text and its key, read through a private copy of
    // the lookup dataset's statement (the form's own lookup dataset keeps its place).
    struct LookupItem {
        QString text;
        QVariant key;
    };
    static QList<LookupItem> lookupItems(const Field& lookupField);

    // How a typed text is matched by addWords.
    enum class Match { BeginsWith, Contains };

    // The conditions of the editors, appended in row order. An empty text tests for NULL.
    void addText(const QString& column, const QString& text);
    // The text as a clerk types it: case and accents ignored ("metalurgica" finds "Metalúrgica"),
    // at the start of the column or anywhere in it. The column is read in the database's Unicode
    // collation that ignores both; the text goes in as a literal.
    void addWords(const QString& column, const QString& text, Match match);
    void addMemo(const QString& column, const QString& text);
    // Upper not 0: between; upper 0 and lower not 0: equal to lower; both 0: NULL or 0.
    void addRange(const QString& column, const Decimal& lower, const Decimal& upper);
    // None stands for an empty date box. With an upper date: between; else the lower date; else NULL.
    void addDateRange(const QString& column, const std::optional<QDate>& lower,
                      const std::optional<QDate>& upper);
    // A null key tests for NULL; the state code is text, other keys numbers.
    void addLookup(const QString& column, const QVariant& key);

    // " where " + the form's condition and the conditions added, without a dangling "and"; a filter
    // that adds nothing selects no row.
    QString condition() const;

    // No field chosen: no row, within the form's own condition.
    static QString noFieldCondition(const QString& mywhere);
    // "&Mostrar Todos": every row the form may show.
    static QString showAllCondition(const QString& mywhere);
    // The statement with everything from its first "where" replaced by the condition (a statement
    // without "where" gets it before its order clause, or at its end).
    static QString replaceWhere(const QString& sql, const QString& condition);
    // Closes the dataset, rewrites its statement and opens it again. A statement the database
    // refuses leaves the dataset closed and the error propagates.
    static void apply(Dataset& dataset, const QString& condition);

private:
    QString m_text;
};
