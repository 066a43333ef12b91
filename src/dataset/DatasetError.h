#pragma once

#include "../db/DatabaseError.h"

// An error raised by the dataset layer itself (not by Firebird). It derives from DatabaseError so
// that callers handle both with one catch, as they did with the platform's database errors.
class DatasetError : public DatabaseError {
public:
    explicit DatasetError(const QString& message) : DatabaseError(message) {}
};

// A modify or delete found no row to write: another workstation deleted it meanwhile.
class RecordGone : public DatasetError {
public:
    RecordGone() : DatasetError(QString::fromUtf8("Este registro foi excluído por outro usuário.")) {}
};
