/*
 * Checks the mask formatting in displayformat for decimals and date-times. Numbers use '.' for
 * thousands and ',' for decimals, round half away from zero, and support optional digits, literal
 * text and ';'-separated negative and zero sections. Date masks are day first, with Portuguese
 * month and weekday names.
 */
#include <gtest/gtest.h>

#include "dataset/DisplayFormat.h"
#include "support/QtPrinters.h"

namespace {

TEST(DisplayFormat, NumberMasksUseBrazilianSeparators) {
    struct Case {
        const char* value;
        const char* mask;
        const char* expected;
    } cases[] = {
        {"1234.56", "#,##0.00", "1.234,56"},
        {"1234567.891", "#,##0.00", "1.234.567,89"},
        {"0.005", "#,##0.00", "0,01"},
        {"-0.004", "#,##0.00", "0,00"},
        {"-1234.5", "#,##0.00", "-1.234,50"},
        {"999.5", "#,##0", "1.000"},
        {"1234", "000,000", "001.234"},
        {"1234567", "000,000", "1.234.567"},
        {"12.5", "##0.00", "12,50"},
        {"7", "#0", "7"},
        {"0", "#0", "0"},
        {"0", "#", ""},
        {"0.5", "#.##", ",5"},
        {"1.2", "0.0#", "1,2"},
        {"1.234", "0.0#", "1,23"},
        {"5", "R$ #,##0.00", "R$ 5,00"},
        {"5", "0.00 'un.'", "5,00 un."},
        {"-5", "0.00;(0.00)", "(5,00)"},
        {"0", "0.00;(0.00);'zero'", "zero"},
        {"2.5", "", "2,5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayformat::formatNumber(Decimal::fromString(c.value), c.mask),
                  QString::fromUtf8(c.expected))
            << c.value << " with " << c.mask;
}

TEST(DisplayFormat, DateMasksFollowTheDayFirstConvention) {
    const QDateTime dt(QDate(2016, 3, 5), QTime(14, 7, 9, 45));
    struct Case {
        const char* mask;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy", "05/03/2016"},
        {"d/m/yy", "5/3/16"},
        {"dd/mm/yyyy hh:nn:ss", "05/03/2016 14:07:09"},
        {"hh:mm", "14:07"},
        {"mmm/yyyy", "mar/2016"},
        {"dddd, d 'de' mmmm", "sábado, 5 de março"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"DD/MM/YYYY", "05/03/2016"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayformat::formatDateTime(dt, c.mask), QString::fromUtf8(c.expected)) << c.mask;
}

} // namespace
