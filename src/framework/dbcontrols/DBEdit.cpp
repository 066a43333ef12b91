/*
 * Binds a QLineEdit to one field through a FieldDataLink: dataChange reloads the text, stateChange
 * sets read-only, and updateData writes the typed text into the field. The first user edit puts
 * the dataset into edit through startEdit, which marks the link modified; writeField later
 * converts the text with valueFromText and clears that mark. m_loading keeps text and mask changes
 * made by code from being taken as user edits. The mask in use is chosen again on every load: the
 * control's, else the field's, else the subclass default.
 */
#include "framework/dbcontrols/DBEdit.h"

#include "dataset/Field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QValidator>

namespace {

// Converts what is typed to one case (the Delphi-style upper/lower-case edits).
class CaseValidator : public QValidator {
public:
    CaseValidator(bool upper, QObject* parent) : QValidator(parent), m_upper(upper) {}
    State validate(QString& input, int&) const override {
        // Rewrites the input in place and always accepts, so typed text changes case instead of
        // being rejected.
        input = m_upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    bool m_upper;
};

// Focus that leaves for a menu or another window and comes back is no entering or leaving.
bool passingFocus(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
}

bool validNumberChar(const Field& field, QChar c) {
    if (c.isDigit() || c == u'-' || c == u'+')
        return true;
    // Whole-number types reject separators; other numeric types accept both ',' and '.'. Signs
    // pass at any position, which is not checked here.
    const bool whole = field.type() == ColumnType::SmallInt || field.type() == ColumnType::Integer ||
                       field.type() == ColumnType::BigInt;
    return !whole && (c == u',' || c == u'.');
}

} // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldDataLink(this)) {
    connect(m_link, &FieldDataLink::dataChange, this, &DBEdit::load);
    connect(m_link, &FieldDataLink::stateChange, this, &DBEdit::updateState);
    connect(m_link, &FieldDataLink::updateData, this, &DBEdit::writeField);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
    // Sets read-only once before any data source is attached, from the control's own flag.
    updateState();
}

void DBEdit::setCharCase(CharCase charCase) {
    if (charCase == m_charCase)
        return;
    m_charCase = charCase;
    // "\x01" never equals a mask source, so the equality check in applyMask fails and the mask is
    // built with the new case even when its text is unchanged.
    m_appliedMask = QStringLiteral("\x01"); // forces the mask (which carries the case) anew
    load();
}

void DBEdit::setEditMask(const QString& mask) {
    m_ownMask = mask;
    load();
}

void DBEdit::setMaxLength(int length) {
    // Negative values count as 0, the field-size default.
    m_maxLength = length > 0 ? length : 0;
    applyLength();
}

void DBEdit::applyLength() {
    // A mask fixes the length itself, so no max length is applied over it.
    if (!m_mask.isEmpty())
        return;
    int length = m_maxLength;
    Field* f = field();
    if (length == 0 && f && (f->type() == ColumnType::Char || f->type() == ColumnType::VarChar))
        length = f->size();
    // 32767 is QLineEdit's default maximum, meaning no limit.
    QLineEdit::setMaxLength(length > 0 ? length : 32767);
}

bool DBEdit::applyMask() {
    Field* f = field();
    QString source = m_ownMask;
    if (source.isEmpty() && f)
        source = f->editMask();
    if (source.isEmpty())
        source = defaultEditMask();
    // Unchanged source: nothing is rebuilt, and false tells the focus handlers no reload is
    // needed.
    if (source == m_appliedMask)
        return false;
    m_appliedMask = source;
    m_mask = EditMask(source);
    const QChar caseChar = m_charCase == CharCase::Upper   ? QChar(u'>')
                           : m_charCase == CharCase::Lower ? QChar(u'<')
                                                           : QChar();
    // Held around setInputMask so any text signal it causes is not taken for a user edit.
    m_loading = true;
    setInputMask(m_mask.inputMask(caseChar));
    m_loading = false;
    // Any earlier case validator is removed; with a mask, the case travels in the mask's '>' or
    // '<' instead.
    delete m_caseValidator;
    m_caseValidator = nullptr;
    if (m_mask.isEmpty() && m_charCase != CharCase::Normal) {
        m_caseValidator = new CaseValidator(m_charCase == CharCase::Upper, this);
        setValidator(m_caseValidator);
    }
    applyLength();
    return true;
}

void DBEdit::load() {
    Field* f = field();
    // Alignment and length follow the field only when the bound field itself changes, not on each
    // value change.
    if (f != m_lastField) {
        m_lastField = f;
        if (f)
            setAlignment(f->isNumeric() ? Qt::AlignRight | Qt::AlignVCenter
                                        : Qt::AlignLeft | Qt::AlignVCenter);
        applyLength();
    }
    applyMask();
    QString shown;
    if (f) {
        // Masks format the plain text themselves; focused, the user edits the plain text.
        if (!m_mask.isEmpty() || (m_focused && m_link->canModify()))
            shown = f->asString();
        else
            shown = f->displayText();
    }
    m_loading = true;
    // Unmasked, an unchanged text is not set again, which keeps the cursor where it is; a masked
    // edit is always set again.
    if (shown != text() || !m_mask.isEmpty())
        setText(shown);
    m_loading = false;
    // After loading, the text matches the field, so nothing is pending.
    m_link->setModified(false);
}

void DBEdit::reset() {
    load();
}

void DBEdit::updateState() {
    QLineEdit::setReadOnly(m_link->dataSource() ? !m_link->canModify() : m_link->readOnly());
}

bool DBEdit::startEdit() {
    // Already editing with a pending change: later keystrokes do not call edit again.
    if (m_link->isModified() && m_link->isEditing())
        return true;
    bool editing = false;
    try {
        editing = m_link->edit();
    } catch (...) {
        load();
        throw;
    }
    if (!editing) {
        load();
        return false;
    }
    m_link->setModified(true);
    return true;
}

void DBEdit::onTextEdited() {
    // Signals during loading, or in an unbound edit, never start an edit.
    if (m_loading || !m_link->dataSource())
        return;
    startEdit();
}

QVariant DBEdit::valueFromText() const {
    // With a mask, the displayed text goes through the mask's storedText instead of text().
    if (!m_mask.isEmpty())
        return m_mask.storedText(displayText());
    QString t = text();
    Field* f = field();
    // "1.234,56": with a decimal comma the points can only be grouping.
    if (f && f->isNumeric() && t.contains(u','))
        t.remove(u'.');
    return t;
}

void DBEdit::writeField() {
    Field* f = field();
    // Writes only while a user change is pending and the dataset is editing; otherwise the text is
    // left alone.
    if (!f || !m_link->isModified() || !m_link->isEditing())
        return;
    f->setValue(valueFromText());
    m_link->setModified(false);
}

void DBEdit::updateRecord() {
    if (m_link->isModified())
        writeField();
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    // Focus coming back from a popup or another window while still marked focused skips the
    // reload, so typed text and mask stay.
    if (passingFocus(event->reason()) && m_focused) {
        QLineEdit::focusInEvent(event);
        return;
    }
    m_focused = true;
    // A pending change is kept; otherwise the plain text replaces the display text, since
    // m_focused is now true.
    if (!m_link->isModified())
        load();
    QLineEdit::focusInEvent(event);
    emit entered();
    // The handler may have given the field another mask.
    if (applyMask())
        load();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Leaving for a popup or another window keeps the focused state, and nothing is written.
    if (passingFocus(event->reason()))
        return;
    m_focused = false;
    if (m_link->isModified()) {
        try {
            // On failure the text is selected for correction, the focus is requested again once
            // the event is done, m_focused stays true, and the exception propagates without exited
            // being emitted.
            writeField();
        } catch (...) {
            // As the platform did: the value stays to be corrected, the focus comes back.
            selectAll();
            QMetaObject::invokeMethod(
                this, [this] { setFocus(); }, Qt::QueuedConnection);
            m_focused = true;
            throw;
        }
    }
    // After a successful write the display text comes back, since m_focused is now false.
    if (!m_link->isModified())
        load();
    emit exited();
    if (applyMask())
        load();
}

void DBEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // A click into an empty masked edit types from the start, not from wherever the click landed.
    if (!m_mask.isEmpty() && !hasSelectedText() && m_mask.storedText(displayText()).trimmed().isEmpty())
        setCursorPosition(0);
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    // Escape acts only while there is typed text to drop; otherwise QLineEdit handles it.
    if (event->key() == Qt::Key_Escape && m_link->isModified()) {
        reset();
        event->accept();
        return;
    }
    Field* f = field();
    const QString typed = event->text();
    // Filters only single printable characters on unmasked numeric fields; editing keys and
    // shortcuts, whose text is empty or not printable, pass through.
    if (f && f->isNumeric() && m_mask.isEmpty() && typed.size() == 1 && typed[0].isPrint() &&
        !validNumberChar(*f, typed[0])) {
        // A rejected character beeps and is swallowed.
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
