#pragma once

#include "DatasetError.h"

// Posting a row whose required field is empty. The text is the one the error window parses:
// "Field '<display label>' must have a value".
class FieldRequired : public DatasetError {
public:
    FieldRequired(const QString& fieldName, const QString& displayLabel)
        : DatasetError(QStringLiteral("Field '%1' must have a value").arg(displayLabel)),
          m_fieldName(fieldName) {}

    const QString& fieldName() const { return m_fieldName; }

private:
    QString m_fieldName;
};
