#pragma once

#include <QDate>
#include <QString>

// Literals for statements that are carried around as text. Anything a user typed goes through
// QuotedStr, so that a quote in it can never end the literal early.

// 'text' with every embedded ' doubled.
QString QuotedStr(const QString& text);

// The date as a quoted literal in one of the layouts the statements use: "mm/dd/yyyy",
// "yyyy/mm/dd" or "dd/mm/yyyy" (letters in either case), e.g. '02/29/2024'.
// Throws std::invalid_argument for another layout or an invalid date.
QString DateLiteral(const QDate& date, const QString& pattern);
