#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// First-run dialog: the user browses to the database file; the server settings file beside it must
// exist. No cancel button: the only way out is a valid file.
class TfrmLocalIni : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLocalIni(QWidget* parent = nullptr);

    // The server settings path chosen ("" until OK succeeds).
    QString localarquivoiniteste() const { return m_chosen; }
    QLineEdit* fe() const { return m_fe; }
    QPushButton* bttPesquisar() const { return m_ok; }
    // "OK": validates the box and closes on success.
    void bttPesquisarClick();

private:
    QLineEdit* m_fe;
    QPushButton* m_ok;
    QString m_chosen;
};
