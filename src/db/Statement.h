#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "Decimal.h"

class Transaction;
namespace Firebird {
class ITransaction;
}

enum class ColumnType {
    Unknown,
    SmallInt,
    Integer,
    BigInt,
    Numeric, // exact decimal (scaled integer); read and written as Decimal
    Float,
    Double,
    Char,
    VarChar,
    Date,
    Time,
    Timestamp,
    TextBlob,
    Blob,
    Boolean,
};

// A result column (or a parameter) as the statement describes it.
struct Column {
    QString name;     // as the statement names it (alias, else field)
    QString field;    // the table's field name; empty for expressions
    QString relation; // the table; empty for expressions
    ColumnType type = ColumnType::Unknown;
    int scale = 0;    // digits after the point of a numeric column
    int size = 0;     // characters for text columns, bytes otherwise
    bool nullable = true;
};

// A prepared SQL statement with named parameters (":id_pessoa", case-insensitive; the same name
// may appear several times). Values are QVariant: a null QVariant is SQL NULL; integers come back
// as int/qint64, numeric columns as Decimal, dates as QDate, times as QTime, timestamps as
// QDateTime (local), char/varchar and text blobs as QString (char columns without their trailing
// blanks), binary blobs as QByteArray.
class Statement {
public:
    explicit Statement(Transaction& transaction, const QString& sql = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Transaction& transaction() const { return *m_transaction; }
    void setTransaction(Transaction& transaction);

    const QString& sql() const { return m_sql; }
    void setSql(const QString& sql);
    // Off: ":name" is left to the server (PSQL bodies). Off by default for CREATE/ALTER/RECREATE
    // and EXECUTE BLOCK statements.
    void setParamCheck(bool on);

    void prepare();
    bool isPrepared() const;
    void unprepare();

    // Distinct parameter names in order of first appearance, upper case.
    QStringList paramNames() const;
    bool hasParam(const QString& name) const;
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    void clearParams();

    // Runs the statement; a select opens its cursor, an EXECUTE PROCEDURE or a statement with
    // RETURNING makes its single output row available to fetch().
    void execute();
    // Next row; false at the end, where the cursor closes.
    bool fetch();
    bool isOpen() const;
    void close();
    bool isSelect() const;

    qint64 rowsAffected() const;

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const Column& column(int index) const { return m_columns.at(index); }
    const std::vector<Column>& columns() const { return m_columns; }
    // By name first, then by field name; -1 when absent. Case-insensitive.
    int columnIndex(const QString& name) const;

    bool isNull(int index) const;
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    qint64 asInt64(int index) const;
    Decimal asDecimal(int index) const;
    QString asString(int index) const;

private:
    void run(void* inBuffer, Firebird::ITransaction* transaction);

    struct Impl;
    std::unique_ptr<Impl> d;
    Transaction* m_transaction;
    QString m_sql;
    std::vector<Column> m_columns;
};

// Executes one statement without parameters (DDL, simple DML) in the given transaction.
void executeImmediate(Transaction& transaction, const QString& sql);
