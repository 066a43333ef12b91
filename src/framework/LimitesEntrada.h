#pragma once

#include <QDate>
#include <QString>

class Transaction;

// Bounds of what the program accepts from outside (a file, the command line) before it reaches a
// statement: dates of the business's own era, and the widths and ranges of the columns as the
// database declares them.
namespace LimitesEntrada {

// 01/01/2000 to 31/12/2100: a movement date outside is a typing error, not a month to process.
QDate dataMinima();
QDate dataMaxima();
bool dataPlausivel(const QDate& data);

// What a column holds, read from the database's own catalogue; 0 when the column is not found.
struct Coluna {
    int caracteres = 0; // text columns: the most characters
    qint64 maximo = 0;  // number columns: the largest whole number it holds (a declared precision
                        // counts, so NUMERIC(9,2) gives 9999999)
};
Coluna coluna(Transaction& t, const QString& tabela, const QString& campo);

} // namespace LimitesEntrada
