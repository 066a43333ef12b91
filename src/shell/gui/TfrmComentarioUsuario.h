#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// Asks the user what they were doing, for the support e-mail.
class TfrmComentarioUsuario : public QDialog {
    Q_OBJECT
public:
    explicit TfrmComentarioUsuario(QWidget* parent = nullptr);

    QPlainTextEdit* Memo1() const { return m_memo; }
    QPushButton* btnOk() const { return m_ok; }

private:
    QPlainTextEdit* m_memo;
    QPushButton* m_ok;
};
