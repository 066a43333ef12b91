/*
 * Implements Decimal's parsing, conversions and arithmetic on a 64-bit unit count and a scale.
 * Intermediate values are widened to __int128 and pass through fromWide, which drops digits after
 * the point before throwing std::overflow_error when the units still exceed 64 bits. Every
 * rounding goes through divRound, half away from zero.
 */
#include "Decimal.h"

#include <cmath>
#include <stdexcept>

namespace {

__int128 pow10(int n) {
    // 10^n by repeated multiplication; n = 0 gives 1.
    __int128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Divides rounding half away from zero.
__int128 divRound(__int128 n, __int128 d) {
    // For n = -25, d = 10: q = -2, r = 5 once its sign is dropped, and 2·5 ≥ 10 with differing
    // signs makes q = -3, so -2.5 rounds to -3; n = 24 stays 2.
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0)
        r = -r;
    __int128 ad = d < 0 ? -d : d;
    if (2 * r >= ad)
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

} // namespace

Decimal Decimal::fromWide(__int128 units, int scale) {
    // Lose digits after the point before giving up on a value that is too wide.
    while ((units > INT64_MAX || units < INT64_MIN) && scale > 0) {
        units = divRound(units, 10);
        --scale;
    }
    if (units > INT64_MAX || units < INT64_MIN)
        throw std::overflow_error("numeric value out of range");
    return Decimal(static_cast<qint64>(units), scale);
}

Decimal Decimal::fromString(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    // Every early return gives zero with ok left false.
    if (ok)
        *ok = false;
    if (t.isEmpty())
        return {};
    int i = 0;
    bool neg = false;
    if (t[0] == u'-' || t[0] == u'+') {
        neg = t[0] == u'-';
        ++i;
    }
    __int128 units = 0;
    int scale = 0;
    bool point = false;
    bool digits = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            // Refusing once units exceed 10^36 keeps units·10+9 within __int128; leading zeros
            // leave units at 0 and do not count.
            if (units > pow10(36))
                return {};
            units = units * 10 + (c.unicode() - u'0');
            digits = true;
            if (point)
                ++scale;
        } else if ((c == u'.' || c == u',') && !point) {
            point = true;
        } else {
            return {};
        }
    }
    // Text with no digit ("-", ".") or more than 18 digits after the point is refused.
    if (!digits || scale > MaxScale)
        return {};
    try {
        Decimal d = fromWide(neg ? -units : units, scale);
        if (ok)
            *ok = true;
        return d;
    } catch (const std::overflow_error&) {
        return {};
    }
}

Decimal Decimal::fromDouble(double v, int scale) {
    if (!std::isfinite(v))
        throw std::overflow_error("numeric value out of range");
    // Rounds v·10^scale to whole units; the ±9.2e18 bound lies inside qint64, so the cast cannot
    // overflow.
    const double scaled = std::round(v * static_cast<double>(pow10(scale)));
    if (scaled > 9.2e18 || scaled < -9.2e18)
        throw std::overflow_error("numeric value out of range");
    return Decimal(static_cast<qint64>(scaled), scale);
}

Decimal Decimal::fromVariant(const QVariant& v, bool* ok) {
    if (ok)
        *ok = true;
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::Bool:
        // Bool gives 0 or 1; types not listed here, ULongLong among them, go through their text.
        return fromInt(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        // As many digits after the point as the magnitude leaves room for, up to 8.
        const double x = std::fabs(v.toDouble());
        int scale = 8;
        // For x = 1e12, scale 8 gives 1e20 and 7 gives 1e19, both ≥ 9e18, so scale 6 is used;
        // normalized() then turns 10^18 at scale 6 into 10^12 at scale 0.
        while (scale > 0 && x * std::pow(10.0, scale) >= 9e18)
            --scale;
        return fromDouble(v.toDouble(), scale).normalized();
    }
    default:
        // Only this branch can report ok = false.
        return fromString(v.toString(), ok);
    }
}

Decimal Decimal::rescaled(int scale) const {
    if (scale == m_scale)
        return *this;
    if (scale > m_scale) {
        // Raising the scale multiplies: 1.5 (15, scale 1) at scale 3 is 1500, and units too wide
        // for 64 bits throw.
        const __int128 u = static_cast<__int128>(m_units) * pow10(scale - m_scale);
        if (u > INT64_MAX || u < INT64_MIN)
            throw std::overflow_error("numeric value out of range");
        return Decimal(static_cast<qint64>(u), scale);
    }
    // Lowering the scale rounds: 1.25 (125, scale 2) at scale 1 is 13.
    return Decimal(static_cast<qint64>(divRound(m_units, pow10(m_scale - scale))), scale);
}

Decimal Decimal::normalized() const {
    Decimal d = *this;
    // Zero at any scale becomes 0 at scale 0.
    while (d.m_scale > 0 && d.m_units % 10 == 0) {
        d.m_units /= 10;
        --d.m_scale;
    }
    return d;
}

QString Decimal::toString() const {
    const bool neg = m_units < 0;
    // Unsigned subtraction gives the magnitude of INT64_MIN too, whose negation does not fit in
    // qint64.
    const quint64 magnitude = neg ? quint64(0) - static_cast<quint64>(m_units) : static_cast<quint64>(m_units);
    QString digits = QString::number(magnitude);
    if (m_scale > 0) {
        // Pads so that a digit precedes the point: 5 at scale 3 becomes "0005", then "0.005".
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - m_scale, u'.');
    }
    return neg ? u'-' + digits : digits;
}

double Decimal::toDouble() const { return static_cast<double>(m_units) / static_cast<double>(pow10(m_scale)); }

// Rounded half away from zero: 2.5 gives 3, -2.5 gives -3.
qint64 Decimal::toInt64() const { return static_cast<qint64>(divRound(m_units, pow10(m_scale))); }

// Negating in 128 bits lets INT64_MIN units drop a digit after the point, or throw, instead of
// wrapping.
Decimal Decimal::operator-() const { return fromWide(-static_cast<__int128>(m_units), m_scale); }

Decimal Decimal::operator+(const Decimal& o) const {
    // Both sides are raised to the larger scale: 1.5 + 0.25 is 150 + 25 = 175 at scale 2.
    const int s = std::max(m_scale, o.m_scale);
    return fromWide(static_cast<__int128>(m_units) * pow10(s - m_scale) +
                        static_cast<__int128>(o.m_units) * pow10(s - o.m_scale),
                    s);
}

Decimal Decimal::operator-(const Decimal& o) const { return *this + (-o); }

Decimal Decimal::operator*(const Decimal& o) const {
    // Scales add: 1.5 × 0.25 is 375 at scale 3; past MaxScale, digits are rounded off one at a
    // time before fromWide checks the width.
    __int128 u = static_cast<__int128>(m_units) * o.m_units;
    int s = m_scale + o.m_scale;
    while (s > MaxScale) {
        u = divRound(u, 10);
        --s;
    }
    return fromWide(u, s);
}

Decimal Decimal::divided(const Decimal& divisor, int scale) const {
    if (divisor.m_units == 0)
        throw std::domain_error("division by zero");
    // this/divisor = (u1/10^s1) / (u2/10^s2); result units at `scale` digits.
    const int shift = scale + divisor.m_scale - m_scale;
    __int128 n = m_units;
    __int128 d = divisor.m_units;
    if (shift >= 0)
        n *= pow10(shift);
    else
        d *= pow10(-shift);
    return fromWide(divRound(n, d), scale);
}

int Decimal::compare(const Decimal& o) const {
    // Comparing at the common scale in 128 bits makes 1.50 equal 1.5.
    const int s = std::max(m_scale, o.m_scale);
    const __int128 a = static_cast<__int128>(m_units) * pow10(s - m_scale);
    const __int128 b = static_cast<__int128>(o.m_units) * pow10(s - o.m_scale);
    return a < b ? -1 : (a > b ? 1 : 0);
}
