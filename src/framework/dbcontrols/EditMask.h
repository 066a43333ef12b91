#pragma once

#include <QList>
#include <QString>

// An edit mask as the forms and fields are written with ("99.999-999;0", "!99/99/0000;1;_"):
// the mask, then whether the literal characters are stored with the value ("0": no; anything
// else or nothing: yes), then the character shown in the empty positions (default "_").
//
// Mask characters: 0 digit, 9 optional digit, # optional digit or sign, L letter, l optional
// letter, A letter or digit, a optional letter or digit, C any character, c optional character,
// > upper case from here, < lower case, <> no case change, \ the next character is a literal,
// _ a blank literal, ! (stores optional blanks first; no effect here); anything else is a literal.
class EditMask {
public:
    EditMask() = default;
    explicit EditMask(const QString& mask);

    bool isEmpty() const { return m_positions.isEmpty(); }
    const QString& source() const { return m_source; }
    bool saveLiterals() const { return m_saveLiterals; }
    QChar blank() const { return m_blank; }

    // The same mask for QLineEdit::setInputMask. `charCase` '>' or '<' forces a case when the
    // mask sets none.
    QString inputMask(QChar charCase = QChar()) const;
    // The value to store for what a masked line edit shows (its displayText): the characters typed,
    // with the literals when the mask keeps them (empty positions as blanks); empty when nothing was
    // typed at all.
    QString storedText(const QString& shown) const;

private:
    struct Position {
        bool literal = false;
        QChar ch; // the literal, or the QLineEdit mask character
    };

    QString m_source;
    QString m_qtMask; // without the blank character
    QList<Position> m_positions;
    bool m_saveLiterals = true;
    bool m_hasCase = false;
    QChar m_blank = u'_';
};
