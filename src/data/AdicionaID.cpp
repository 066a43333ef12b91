#include "AdicionaID.h"

#include "db/Statement.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

// The names go into the statement text, so they must not be able to change what it does.
void checkIdentifier(const QString& name, const char* what) {
    static const QRegularExpression plain(QStringLiteral(R"(^[A-Za-z0-9_$]+$)"));
    if (!plain.match(name).hasMatch())
        throw std::invalid_argument(std::string("AdicionaID: invalid ") + what +
                                    " name: " + name.toStdString());
}

} // namespace

qint64 AdicionaID(Transaction& transaction, const QString& table, const QString& column) {
    checkIdentifier(table, "table");
    checkIdentifier(column, "column");
    Statement st(transaction, QStringLiteral(" select max(%1) as ultimo from %2").arg(column, table));
    st.execute();
    const qint64 ultimo = st.fetch() ? st.asInt64(0) : 0;
    st.close();
    return ultimo > 0 ? ultimo + 1 : 1;
}
