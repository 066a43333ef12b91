#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>

// Exact decimal for money and quantities: a 64-bit integer of units and the number of digits after
// the point, the way Firebird stores numeric(p,s). Arithmetic runs in 128 bits and rounds half away
// from zero when a result has to lose digits.
class Decimal {
public:
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    constexpr Decimal(qint64 units, int scale) : m_units(units), m_scale(scale) {}
    // Whole numbers; a separate name so that an int never turns into units by accident.
    static Decimal fromInt(qint64 v) { return Decimal(v, 0); }
    // Accepts "-1234.5678" and also "," as the separator; nullopt-style: ok=false on bad text.
    static Decimal fromString(const QString& text, bool* ok = nullptr);
    static Decimal fromDouble(double v, int scale);
    // Anything a field or parameter may hold: Decimal, integers, doubles, numeric text.
    static Decimal fromVariant(const QVariant& v, bool* ok = nullptr);

    qint64 units() const { return m_units; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }

    // Same value with another number of digits after the point (rounded when digits are lost).
    // Throws std::overflow_error when the value does not fit.
    Decimal rescaled(int scale) const;
    // Drops trailing zero digits after the point.
    Decimal normalized() const;
    QString toString() const;
    double toDouble() const;
    qint64 toInt64() const; // rounded to a whole number

    Decimal operator-() const;
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    // Quotient rounded to `scale` digits; throws std::domain_error on division by zero.
    Decimal divided(const Decimal& divisor, int scale) const;

    bool operator==(const Decimal& o) const { return compare(o) == 0; }
    std::strong_ordering operator<=>(const Decimal& o) const {
        int c = compare(o);
        return c < 0 ? std::strong_ordering::less
                     : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

private:
    int compare(const Decimal& o) const;
    static Decimal fromWide(__int128 units, int scale);

    qint64 m_units = 0;
    int m_scale = 0;
};

Q_DECLARE_METATYPE(Decimal)
