#pragma once

#include <QList>
#include <QString>
#include <functional>

class Dataset;
class Field;
class Progress;

// A column of the form's grid, in the grid's order.
struct SpreadsheetColumn {
    QString title;     // the column's title caption
    QString fieldName; // the field it shows
};

// Writes the rows the registry form's statement selects, with the columns of its grid, into
// `<program folder>/Excel/<name>.xlsx`: a bold title row, then one row per record. Integer columns
// become numbers, money (exact decimal) and floating columns numbers in the field's display format,
// date and date-and-time columns dates the spreadsheet can sort and sum by ("dd/mm/yyyy"), lookup
// columns the text they show, everything else text, so that codes like 00123 keep their zeros.
// The form's dataset is not moved: the export reads its own copy of the statement.
class SpreadsheetExport {
public:
    SpreadsheetExport(Dataset& dataset, QList<SpreadsheetColumn> columns);

    // Counts the rows, writes the file and returns its path. Returns an empty path after showing
    // the message that stopped it: no row to export, an old file that cannot be deleted, a file that
    // cannot be created. A folder that cannot be created raises VelmoraError. `aguarde` is told when
    // the "Aguarde ..." line and the gauge are to be shown (true) and hidden again (false). An error
    // while writing the rows still closes the file and hides the gauge, then propagates.
    QString GeraArquivo(const QString& programFolder, const QString& name, Progress& gauge,
                        const std::function<void(bool)>& aguarde = {});

    // The row count of the last export (the gauge runs to it plus 3).
    qint64 iQtdeRegistros = 0;

    // `<program folder>/Excel/<name>.xlsx`. The name is a file name only: characters that would
    // name another folder (or that the company's desktops refuse in file names) become "_".
    static QString arquivoSaida(const QString& programFolder, const QString& name);
    // " select count(*) as qtde from " and the form's statement after its first "from", up to its
    // first "order" when it has one.
    static QString sqlContagem(const QString& sql);
    // The statement that reads a lookup column's text: the lookup dataset's statement from its
    // first FROM up to its first ORDER, narrowed to the key (words found in any case).
    static QString sqlLookup(const QString& lookupSql, const QString& resultField,
                             const QStringList& keyFields, const QStringList& keys);

    // How a column's values are written.
    enum class Cell { Lookup, Integer, Money, Number, Date, DateTime, Text };
    // `formField` is the form's field of that name (nullptr when it has none), `exportField` the
    // export copy's field (nullptr for a lookup column, which the copy does not have).
    static Cell tipoCelula(const Field* formField, const Field* exportField);

private:
    Dataset& m_dataset;
    QList<SpreadsheetColumn> m_columns;
};
