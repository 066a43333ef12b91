/*
 * Tests the Decimal type: parsing text with a point or a comma, rescaling with half-away-from-zero
 * rounding, exact arithmetic, comparison across scales and conversion from doubles. It also checks
 * the errors for bad text, division and rescale overflow.
 */
#include <gtest/gtest.h>

#include "db/Decimal.h"

TEST(Decimal, TextRoundTripsAndRounding) {
    struct Case {
        const char* in;
        int scale;
        const char* out;
    } cases[] = {
        {"9999999999.99999999", 8, "9999999999.99999999"},
        {"-0.00000001", 8, "-0.00000001"},
        {"1,5", 2, "1.50"},
        {"2.345", 2, "2.35"},   // half away from zero
        {"-2.345", 2, "-2.35"},
        {"2.344", 2, "2.34"},
        {"7", 0, "7"},
        {"0.5", 0, "1"},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const Decimal d = Decimal::fromString(c.in, &ok);
        ASSERT_TRUE(ok) << c.in;
        EXPECT_EQ(d.rescaled(c.scale).toString(), c.out) << c.in;
    }
    for (const char* bad : {"", "1.2.3", "abc", "1e5", "--1"}) {
        bool ok = true;
        // Starting ok at true shows that fromString sets it to false for each bad text.
        Decimal::fromString(bad, &ok);
        EXPECT_FALSE(ok) << bad;
    }
}

TEST(Decimal, ArithmeticIsExact) {
    const Decimal qty = Decimal::fromString("1234567.89");
    const Decimal price = Decimal::fromString("0.03456789");
    // 1234567.89 times 0.03456789 keeps all 2 + 8 = 10 decimal places; rescaling to 2 rounds .4070
    // up to .41.
    EXPECT_EQ((qty * price).toString(), "42676.4070190521");
    EXPECT_EQ((qty * price).rescaled(2).toString(), "42676.41");
    EXPECT_EQ((Decimal::fromString("0.1") + Decimal::fromString("0.2")).toString(), "0.3");
    EXPECT_EQ(Decimal::fromString("10").divided(Decimal::fromString("3"), 4).toString(), "3.3333");
    // Equality ignores scale, so 1.50 equals 1.5.
    EXPECT_TRUE(Decimal::fromString("1.50") == Decimal::fromString("1.5"));
    EXPECT_TRUE(Decimal::fromString("-1") < Decimal::fromString("0.01"));
    EXPECT_THROW(Decimal::fromInt(1).divided(Decimal(), 2), std::domain_error);
    // Adding a ninth decimal place to this value does not fit, so rescaling throws overflow_error.
    EXPECT_THROW(Decimal::fromString("92233720368.54775807").rescaled(9), std::overflow_error);
    EXPECT_EQ(Decimal::fromVariant(1.25e12).toString(), "1250000000000");
    EXPECT_EQ(Decimal::fromVariant(0.1).toString(), "0.1");
}
