#pragma once

#include <QLineEdit>

#include "framework/dbcontrols/EditMask.h"
#include "framework/dbcontrols/FieldDataLink.h"

class QValidator;

// A line edit bound to a field of a data source. It shows the field's display text, and its plain
// text while it has the focus (numbers without grouping). The first change the user makes puts a
// browsing dataset into edit; a refusal (BeforeEdit throwing Abort, a read-only dataset) puts the
// row's text back. The typed text reaches the field when the edit loses the focus or the dataset
// posts or leaves the row; an empty text stores NULL. Escape drops what was typed.
//
// An edit mask (the control's own, else the field's) becomes the line edit's input mask; without
// one, a text field limits the length to its size. Read-only while the dataset cannot modify, the
// field is read-only or calculated, or the dataset is closed (then it is empty).
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class CharCase { Normal, Upper, Lower };

    explicit DBEdit(QWidget* parent = nullptr);

    DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataSource(DataSource* source) { m_link->setDataSource(source); }
    const QString& dataField() const { return m_link->fieldName(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    Field* field() const { return m_link->field(); }
    FieldDataLink& dataLink() const { return *m_link; }

    // The control's own setting; the dataset and field may make it read-only as well. Hides
    // QLineEdit's, which this control sets itself.
    void setReadOnly(bool readOnly) { m_link->setReadOnly(readOnly); }
    CharCase charCase() const { return m_charCase; }
    void setCharCase(CharCase charCase);
    // Empty: the field's edit mask.
    const QString& editMask() const { return m_ownMask; }
    void setEditMask(const QString& mask);
    // 0: a text field's size. Hides QLineEdit's.
    void setMaxLength(int length);

    // Writes the text not yet written into the field (errors propagate).
    void updateRecord();
    // Shows the field's value again, dropping what was typed.
    void reset();

signals:
    // After the control's own handling of the focus: the typed value is in the field on exit.
    void entered();
    void exited();

protected:
    // The mask used when neither the control nor the field has one.
    virtual QString defaultEditMask() const { return {}; }
    // What to store for the text shown.
    virtual QVariant valueFromText() const;

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    const EditMask& mask() const { return m_mask; }
    // The user changed the text: the dataset goes into edit; false when refused (text restored).
    bool startEdit();

private:
    void load();
    void updateState();
    void writeField();
    void onTextEdited();
    // Takes a changed mask from the field or the control; true when it changed.
    bool applyMask();
    void applyLength();

    FieldDataLink* m_link;
    CharCase m_charCase = CharCase::Normal;
    QString m_ownMask;
    QString m_appliedMask;
    EditMask m_mask;
    QValidator* m_caseValidator = nullptr;
    Field* m_lastField = nullptr;
    int m_maxLength = 0;
    bool m_focused = false;
    bool m_loading = false;
};
