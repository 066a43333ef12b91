#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The raw error text, for whoever supports the user.
class TfrmDetalhesTecnicos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDetalhesTecnicos(QWidget* parent = nullptr);

    QPlainTextEdit* mmDetalhes() const { return m_detalhes; }
    QPushButton* btnFechar() const { return m_fechar; }

private:
    QPlainTextEdit* m_detalhes;
    QPushButton* m_fechar;
};
