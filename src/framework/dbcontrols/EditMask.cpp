/*
 * Parses a text edit mask into a QLineEdit input mask and into a list of positions. The mask is
 * split at unescaped ";" into body, literal-saving flag and blank character. Each body character
 * becomes either an input position, with its translated Qt mask character, or a literal position;
 * case markers only add to the Qt mask. inputMask then returns the translated mask, and storedText
 * walks the same position list over a line edit's displayText to build the stored value.
 */
#include "framework/dbcontrols/EditMask.h"

#include <QStringList>

namespace {

// Splits at ";" that no backslash escapes.
QStringList sections(const QString& mask) {
    // A backslash and the character after it are copied together, so an escaped ";" stays in its
    // section. Example: "99\;9;0" gives "99\;9" and "0". A trailing lone backslash is kept as
    // typed.
    QStringList out;
    QString current;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'\\' && i + 1 < mask.size()) {
            current += c;
            current += mask[++i];
        } else if (c == u';') {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last section is always added, so a mask with no ";" gives one section and "a;" gives "a"
    // and "".
    out << current;
    return out;
}

// QLineEdit reads these as mask characters: a literal one needs a backslash.
bool specialToQt(QChar c) {
    // Each of these is a QLineEdit mask character or meta character, so a literal of the same
    // character needs the escape added in literal().
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\");
    return special.contains(c);
}

} // namespace

EditMask::EditMask(const QString& mask) : m_source(mask) {
    if (mask.isEmpty())
        return;
    // A missing second or third section leaves the defaults of m_saveLiterals (true) and m_blank
    // ('_').
    const QStringList parts = sections(mask);
    const QString body = parts.value(0);
    if (parts.size() > 1)
        m_saveLiterals = parts[1].trimmed() != u"0";
    if (parts.size() > 2 && !parts[2].isEmpty())
        m_blank = parts[2][0];

    // A literal takes one position and goes into the Qt mask escaped when needed. For example, a
    // literal 'H' becomes "\H".
    const auto literal = [this](QChar c) {
        m_positions << Position{true, c};
        if (specialToQt(c))
            m_qtMask += u'\\';
        m_qtMask += c;
    };
    // An input position remembers the Qt character it was translated to, and that character goes
    // into the Qt mask unchanged.
    const auto input = [this](QChar qt) {
        m_positions << Position{false, qt};
        m_qtMask += qt;
    };
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        switch (c.unicode()) {
        // A backslash as the last body character adds no position.
        case '\\':
            if (i + 1 < body.size())
                literal(body[++i]);
            break;
        case '!':
            break;
        // ">" followed by "<" becomes Qt's "!", which turns case conversion off. A lone ">" or "<"
        // is passed on as it is.
        case '>':
            m_hasCase = true;
            if (i + 1 < body.size() && body[i + 1] == u'<') {
                ++i;
                m_qtMask += u'!';
            } else {
                m_qtMask += u'>';
            }
            break;
        case '<':
            m_hasCase = true;
            m_qtMask += u'<';
            break;
        // In QLineEdit, '9' is a required digit and '0' an optional one, which is the opposite of
        // this mask's meaning, so the two are swapped.
        case '0':
            input(u'9');
            break;
        case '9':
            input(u'0');
            break;
        case '#':
            input(u'#');
            break;
        case 'L':
            input(u'A');
            break;
        case 'l':
            input(u'a');
            break;
        case 'A':
            input(u'N');
            break;
        case 'a':
            input(u'n');
            break;
        case 'C':
            input(u'X');
            break;
        case 'c':
            input(u'x');
            break;
        case '_':
            literal(u' ');
            break;
        default:
            literal(c);
            break;
        }
    }
}

// Example: "99/99;1;_" gives "00/00;_". With charCase '>' and no case marker in the mask, it gives
// ">00/00;_".
QString EditMask::inputMask(QChar charCase) const {
    if (m_positions.isEmpty())
        return {};
    QString out;
    if (!charCase.isNull() && !m_hasCase)
        out += charCase;
    out += m_qtMask;
    out += u';';
    out += m_blank;
    return out;
}

// Position i of the mask is compared with character i of shown, and positions beyond the end of
// shown count as blank. Example: with "!99/99/0000;1;_" and shown "12/__/____", the result is "12/
// /    ". With ";0" the literals and blanks are dropped, giving "12".
QString EditMask::storedText(const QString& shown) const {
    QString out;
    bool typed = false;
    for (int i = 0; i < m_positions.size(); ++i) {
        const Position& p = m_positions[i];
        const QChar c = i < shown.size() ? shown[i] : m_blank;
        if (p.literal) {
            if (m_saveLiterals)
                out += p.ch;
        } else if (c == m_blank) {
            if (m_saveLiterals)
                out += u' ';
        } else {
            out += c;
            typed = true;
        }
    }
    // A value made only of literals and blanks gives a null string, so an untouched field stores
    // nothing.
    return typed ? out : QString();
}
