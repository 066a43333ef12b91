/*
 * Tests QuotedStr, which wraps text in single quotes and doubles any quotes inside it. It also
 * tests DateLiteral, which renders a date in one of a fixed set of slash layouts inside quotes and
 * throws std::invalid_argument for any other layout or for an invalid date.
 */
#include "framework/SqlLiteral.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(QuotedStr, WrapsAndDoublesEmbeddedQuotes) {
    const std::pair<QString, QString> cases[] = {
        {"abc", "'abc'"},
        {"", "''"},
        {"O'Brien", "'O''Brien'"},
        {"'", "''''"},
        {"x' or '1'='1", "'x'' or ''1''=''1'"},
        {"São João\"", "'São João\"'"},
    };
    for (const auto& [text, literal] : cases)
        EXPECT_EQ(QuotedStr(text), literal) << text.toStdString();
}

TEST(DateLiteral, LayoutsOfALeapDay) {
    const QDate leapDay(2024, 2, 29);
    // Layout names match regardless of case, since MM/DD/YYYY equals mm/dd/yyyy; a one-digit month
    // or day is padded to two digits.
    const std::pair<QString, QString> cases[] = {
        {"mm/dd/yyyy", "'02/29/2024'"},
        {"yyyy/mm/dd", "'2024/02/29'"},
        {"dd/mm/yyyy", "'29/02/2024'"},
        {"MM/DD/YYYY", "'02/29/2024'"},
    };
    for (const auto& [pattern, literal] : cases)
        EXPECT_EQ(DateLiteral(leapDay, pattern), literal) << pattern.toStdString();
    EXPECT_EQ(DateLiteral(QDate(2019, 1, 5), "mm/dd/yyyy"), "'01/05/2019'");
}

TEST(DateLiteral, RefusesUnknownLayoutAndInvalidDate) {
    EXPECT_THROW(DateLiteral(QDate(2024, 2, 29), "dd.mm.yy"), std::invalid_argument);
    EXPECT_THROW(DateLiteral(QDate(), "mm/dd/yyyy"), std::invalid_argument);
}

} // namespace
