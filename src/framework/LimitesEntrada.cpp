/*
 * Gives the date bounds the program accepts, and reads a column's character length and largest
 * whole value from the catalogue tables rdb$relation_fields and rdb$fields.
 */
#include "framework/LimitesEntrada.h"

#include "db/Statement.h"
#include "db/Transaction.h"

#include <limits>

namespace LimitesEntrada {

QDate dataMinima() {
    return {2000, 1, 1};
}

QDate dataMaxima() {
    return {2100, 12, 31};
}

bool dataPlausivel(const QDate& data) {
    return data.isValid() && data >= dataMinima() && data <= dataMaxima();
}

Coluna coluna(Transaction& t, const QString& tabela, const QString& campo) {
    // The transaction is started when not running; an unknown table or column gives the zeroed
    // Coluna.
    if (!t.inTransaction())
        t.start();
    Statement st(t, QStringLiteral("select f.rdb$field_type, f.rdb$field_scale, f.rdb$field_precision, "
                                   "f.rdb$character_length from rdb$relation_fields rf "
                                   "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                                   "where rf.rdb$relation_name = :t and rf.rdb$field_name = :c"));
    st.setParam(QStringLiteral("t"), tabela.toUpper());
    st.setParam(QStringLiteral("c"), campo.toUpper());
    st.execute();
    Coluna c;
    if (!st.fetch())
        return c;
    const int tipo = int(st.asInt64(0));
    // The scale is negated, so a stored -2 gives escala 2; a null scale or precision counts as 0.
    const int escala = st.isNull(1) ? 0 : -int(st.asInt64(1));
    const int precisao = st.isNull(2) ? 0 : int(st.asInt64(2));
    c.caracteres = st.isNull(3) ? 0 : int(st.asInt64(3));
    qint64 armazenado = 0;
    // Only three type codes get a limit, the largest 16-, 32- and 64-bit integer; any other type
    // leaves maximo 0.
    switch (tipo) {
    case 7:
        armazenado = std::numeric_limits<qint16>::max();
        break;
    case 8:
        armazenado = std::numeric_limits<qint32>::max();
        break;
    case 16:
        armazenado = std::numeric_limits<qint64>::max();
        break;
    default:
        break;
    }
    for (int i = 0; i < escala; ++i)
        armazenado /= 10;
    // NUMERIC(9,2) in 32 bits: 2147483647 / 100 = 21474836, and the declared 10^7 - 1 = 9999999 is
    // smaller, so it wins. Keeping the digits below 19 keeps the power of ten within qint64.
    if (precisao > escala && precisao - escala < 19) {
        qint64 declarado = 1;
        for (int i = 0; i < precisao - escala; ++i)
            declarado *= 10;
        armazenado = std::min(armazenado, declarado - 1);
    }
    c.maximo = armazenado;
    st.close();
    return c;
}

} // namespace LimitesEntrada
