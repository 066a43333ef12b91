#pragma once

#include <QString>

class Transaction;

// The next key of a table: its largest `column` plus one, or 1 when the table is empty or the
// largest key is not positive (negative keys are the system's own rows). Read inside
// `transaction`; nothing is locked, so two stations may obtain the same number. `table` and
// `column` are plain identifiers (letters, digits, "_" and "$"); anything else is refused with
// std::invalid_argument.
qint64 AdicionaID(Transaction& transaction, const QString& table, const QString& column);
