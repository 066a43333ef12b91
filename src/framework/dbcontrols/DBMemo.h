#pragma once

#include <QPlainTextEdit>

#include "framework/dbcontrols/FieldDataLink.h"

// A multi-line text bound to a text (blob) field, with the cycle of DBEdit: the first change puts
// the dataset into edit (a refusal keeps the row's text), the text reaches the field when the memo
// loses the focus or the dataset posts; an empty text stores NULL. Escape drops what was typed.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource* source) { m_link->setDataSource(source); }
    const QString& dataField() const { return m_link->fieldName(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    Field* field() const { return m_link->field(); }
    FieldDataLink& dataLink() const { return *m_link; }
    // The control's own setting. Hides QPlainTextEdit's, which this control sets itself.
    void setReadOnly(bool readOnly) { m_link->setReadOnly(readOnly); }

    void updateRecord();
    void reset();

signals:
    void entered();
    void exited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void load();
    void updateState();
    void writeField();
    void onTextChanged();
    // Before a change the user makes: false when the dataset may not go into edit.
    bool startEdit();

    FieldDataLink* m_link;
    bool m_loading = false;
    bool m_focused = false;
};
