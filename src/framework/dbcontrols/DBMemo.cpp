/*
 * Binds a multi-line plain-text editor to a field through FieldDataLink: dataChange reloads the
 * text, stateChange sets read-only and updateData writes the text into the field. Every road by
 * which the user can change the text (keys, mime insertion, other document changes) goes through
 * startEdit first, and a refusal reloads the row's text. m_loading marks text set by load so
 * onTextChanged ignores it. Focus changes emit entered and exited and write pending text on
 * leaving, while m_focused filters out focus moves to popups and other windows.
 */
#include "framework/dbcontrols/DBMemo.h"

#include "dataset/Field.h"

#include <QFocusEvent>
#include <QKeyEvent>

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), m_link(new FieldDataLink(this)) {
    connect(m_link, &FieldDataLink::dataChange, this, &DBMemo::load);
    connect(m_link, &FieldDataLink::stateChange, this, &DBMemo::updateState);
    connect(m_link, &FieldDataLink::updateData, this, &DBMemo::writeField);
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::onTextChanged);
    // Sets read-only once so an unbound memo already follows its own setting before any data
    // source is given.
    updateState();
}

void DBMemo::load() {
    Field* f = field();
    const QString text = f ? f->asString() : QString();
    m_loading = true;
    // setPlainText clears the undo history and moves the cursor, so it is skipped when the field
    // already holds the shown text.
    if (text != toPlainText())
        setPlainText(text);
    m_loading = false;
    // The text now matches the field, so there is nothing pending for writeField.
    m_link->setModified(false);
}

void DBMemo::reset() {
    load();
}

void DBMemo::updateState() {
    // Bound, the field's modifiability decides; unbound, only the control's own setting does.
    QPlainTextEdit::setReadOnly(m_link->dataSource() ? !m_link->canModify() : m_link->readOnly());
}

bool DBMemo::startEdit() {
    // Only the first change of a run puts the dataset into edit; later changes find it modified
    // and editing and pass. An unbound memo never needs edit.
    if (!m_link->dataSource() || (m_link->isModified() && m_link->isEditing()))
        return true;
    bool editing = false;
    try {
        // If edit throws, the row's text is shown again before the exception goes on.
        editing = m_link->edit();
    } catch (...) {
        load();
        throw;
    }
    if (!editing)
        return false;
    m_link->setModified(true);
    return true;
}

void DBMemo::onTextChanged() {
    if (m_loading || !m_link->dataSource() || (m_link->isModified() && m_link->isEditing()))
        return;
    // A change that came by another road than the keys and the clipboard (undo from the menu):
    // the document is in the middle of its change, so a refusal restores the text afterwards.
    if (!startEdit())
        QMetaObject::invokeMethod(this, &DBMemo::load, Qt::QueuedConnection);
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_link->isModified()) {
        reset();
        event->accept();
        return;
    }
    const QString typed = event->text();
    // Printable characters, Enter, Tab, Backspace, Delete and the clipboard and undo shortcuts
    // count as changes; keys with no text, such as arrows, move the cursor without asking for
    // edit.
    const bool changes =
        (!typed.isEmpty() && (typed[0].isPrint() || typed[0] == u'\r' || typed[0] == u'\t')) ||
        event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
        event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
    // The key is swallowed after the reload, so a refused edit never reaches the document.
    if (changes && !isReadOnly() && !startEdit()) {
        load();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::insertFromMimeData(const QMimeData* source) {
    if (!startEdit()) {
        load();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void DBMemo::writeField() {
    Field* f = field();
    // Nothing is written unless the user changed the text and the dataset is still editing.
    if (!f || !m_link->isModified() || !m_link->isEditing())
        return;
    f->setValue(toPlainText());
    m_link->setModified(false);
}

void DBMemo::updateRecord() {
    if (m_link->isModified())
        writeField();
}

void DBMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    // Focus coming back from a context menu or window switch does not count as entering again
    // while the memo still counts as focused.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        if (m_focused)
            return;
    }
    m_focused = true;
    emit entered();
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    m_focused = false;
    if (m_link->isModified()) {
        try {
            // A field that refuses the text throws here; the memo queues taking the focus back and
            // stays counted as focused before the exception goes on, and exited is not emitted.
            writeField();
        } catch (...) {
            QMetaObject::invokeMethod(
                this, [this] { setFocus(); }, Qt::QueuedConnection);
            m_focused = true;
            throw;
        }
    }
    emit exited();
}
