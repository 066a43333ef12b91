#pragma once

#include <QDateTime>
#include <QString>

#include "../db/Decimal.h"

// Display masks in the style the forms and reports were written with, with Brazilian output:
// "." groups thousands and "," separates decimals, dates day first.
namespace displayformat {

// Number masks: "0" a digit always shown, "#" a digit shown when significant, "." the decimal
// point, "," anywhere among the integer digits turns on thousands grouping, text in quotes and
// other characters before or after the digits are copied. Up to three sections separated by ";"
// for positive, negative and zero values. "#,##0.00" gives 1.234,56; "000,000" gives 001.234.
QString formatNumber(const Decimal& value, const QString& mask);

// Date and time masks: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour), yy yyyy,
// h hh, n nn, s ss, z zzz, am/pm, "/" and ":", quoted text. "dd/mm/yyyy" gives 05/03/2016.
QString formatDateTime(const QDateTime& value, const QString& mask);

// Plain text of a number with "," as the decimal separator and no grouping: 1234,5.
QString plainNumber(const Decimal& value);
QString plainNumber(double value);

} // namespace displayformat
