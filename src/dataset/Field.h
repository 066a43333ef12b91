#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>

#include "../db/Decimal.h"
#include "../db/Statement.h"

class DatasetBase;

enum class FieldKind {
    Data,       // a column of the statement (or of the memory table)
    Calculated, // filled by the dataset's onCalcFields handler
    Lookup,     // the result column of the lookup dataset's row whose key matches this row's key
};

// One column of a dataset. The object lives as long as its dataset and keeps its settings (label,
// formats, tag, visibility) across re-opens, so that code may set them once.
//
// Values are held in one type per column type: int (SmallInt, Integer), qlonglong (BigInt),
// Decimal (Numeric), double (Float, Double), QString (Char, VarChar, TextBlob), QDate, QTime,
// QDateTime (Timestamp), QByteArray (Blob), bool (Boolean). NULL is a null QVariant. Setting an
// empty text into a text field stores NULL, as the original datasets did.
//
// Plain text (asString, setAsString) is the Brazilian form without grouping: 1234,5 for numbers,
// dd/MM/yyyy for dates, dd/MM/yyyy hh:mm:ss for date-times (the time left out at midnight).
class Field {
public:
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    DatasetBase& dataset() const { return *m_dataset; }
    const QString& fieldName() const { return m_name; }
    FieldKind kind() const { return m_kind; }
    ColumnType type() const { return m_type; }
    // Characters of a text field; 0 otherwise.
    int size() const { return m_size; }
    // Digits of a numeric field (0 when unknown) and digits after its point.
    int precision() const { return m_precision; }
    int scale() const { return m_scale; }
    bool isNumeric() const;
    bool isText() const;
    bool isDateTime() const;
    // Position in dataset().fields(); -1 while the field is not part of the open layout.
    int index() const;

    // Where a data field comes from: "RELATION"."FIELD", empty for expressions.
    QString origin() const;
    const QString& relationName() const { return m_relation; }
    const QString& originField() const { return m_originField; }

    // The label, or the field name when none was given.
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString& label);
    bool isRequired() const { return m_required; }
    void setRequired(bool required);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);
    const QString& editMask() const { return m_editMask; }
    void setEditMask(const QString& mask) { m_editMask = mask; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Lookup definition: keyFields of this dataset matched against lookupKeyFields of the lookup
    // dataset (several names separated by ";"), showing its lookupResultField.
    const QString& keyFields() const { return m_keyFields; }
    DatasetBase* lookupDataset() const { return m_lookupDataset; }
    const QString& lookupKeyFields() const { return m_lookupKeyFields; }
    const QString& lookupResultField() const { return m_lookupResultField; }

    // The value in the current row (the edit buffer while editing; the row being calculated inside
    // onCalcFields).
    QVariant value() const;
    bool isNull() const { return value().isNull(); }
    // The value as read from the database (kept until the cached change is applied); while editing
    // a row that has no cached change, the value before the edit. Null for a new row.
    QVariant oldValue() const;

    // Typed reads; NULL reads as 0, an empty text or an invalid date.
    int asInteger() const;
    qint64 asInt64() const;
    Decimal asDecimal() const;
    double asFloat() const;
    QString asString() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    QByteArray asBytes() const;
    // The value through the display format; the plain text when there is no format; empty for NULL.
    QString displayText() const;

    // Writes need the dataset in edit or insert (calculated fields: inside onCalcFields). The value
    // is converted to the field's type; a text that is no valid number or date is refused.
    void setValue(const QVariant& value);
    void setAsInteger(qint64 value) { setValue(QVariant::fromValue(static_cast<qlonglong>(value))); }
    void setAsDecimal(const Decimal& value) { setValue(QVariant::fromValue(value)); }
    void setAsFloat(double value) { setValue(value); }
    void setAsString(const QString& value) { setValue(value); }
    void setAsDate(const QDate& value) { setValue(value); }
    void setAsTime(const QTime& value) { setValue(value); }
    void setAsDateTime(const QDateTime& value) { setValue(value); }
    void setAsBoolean(bool value) { setValue(value); }
    void clear() { setValue(QVariant()); }

    // onValidate runs with the new value in place and may throw to refuse it (the old value comes
    // back); onChange runs after a value was accepted.
    std::function<void(Field&)> onValidate;
    std::function<void(Field&)> onChange;

    // `value` in this field's type; throws DatasetError when it cannot be converted.
    QVariant convert(const QVariant& value) const;
    // `value` converted to a column type; null stays null, an empty text becomes null.
    static QVariant convertTo(ColumnType type, const QVariant& value);
    // Plain text of a value in this field's type.
    QString textOf(const QVariant& value) const;
    // Display text of a value in this field's type.
    QString displayTextOf(const QVariant& value) const;

private:
    friend class DatasetBase;
    friend class Dataset;
    friend class MemTable;

    Field(DatasetBase& dataset, const QString& name, FieldKind kind, ColumnType type, int size = 0);
    [[noreturn]] void accessError(const char* typeName) const;
    [[noreturn]] void rangeError(const QVariant& value) const;

    DatasetBase* m_dataset;
    QString m_name;
    FieldKind m_kind;
    ColumnType m_type;
    int m_size = 0;
    int m_precision = 0;
    int m_scale = 0;
    QString m_relation;
    QString m_originField;
    QString m_label;
    bool m_required = false;
    bool m_requiredSet = false; // set by code: metadata no longer decides
    bool m_readOnly = false;
    bool m_visible = true;
    QString m_displayFormat;
    QString m_editMask;
    int m_tag = 0;

    QString m_keyFields;
    DatasetBase* m_lookupDataset = nullptr;
    QString m_lookupKeyFields;
    QString m_lookupResultField;

    int m_dataIndex = -1; // slot in a row's values (data fields bound to the open layout)
    int m_calcIndex = -1; // slot in a row's calculated values
};
