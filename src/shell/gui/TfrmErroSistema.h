#pragma once

#include "shell/gui/ErrorWindowContext.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;
#include "shell/gui/TfrmDetalhesTecnicos.h"

// The error report window: shows an unexpected error in plain words with advice, keeps the raw
// text for the technical details, and prepares a support e-mail. The caller puts the raised text
// into mmErro before showing it; the translation happens when the window is first shown.
class TfrmErroSistema : public QDialog {
    Q_OBJECT
public:
    explicit TfrmErroSistema(ErrorWindowContext context, QWidget* parent = nullptr);
    ~TfrmErroSistema() override;

    // The maker's support address (a setting).
    static void setSupportAddress(const QString& address);
    static QString supportAddress();

    QString errooriginal;
    QString comentarios;
    QString jpggerado; // the error hook's capture, deleted on close

    QLabel* lblTitulo() const { return m_titulo; }
    QPlainTextEdit* mmErro() const { return m_erro; }
    QPlainTextEdit* mmSolucao() const { return m_solucao; }
    QPushButton* BitBtn1() const { return m_email; }
    QPushButton* BitBtn2() const { return m_detalhesBtn; }
    QPushButton* BitBtn3() const { return m_fechar; }
    // The technical details window while it is open.
    TfrmDetalhesTecnicos* frmDetalhesTecnicos() const { return m_detalhes; }

    void FormShow();
    void BitBtn1Click();
    void BitBtn2Click();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ErrorWindowContext m_context;
    QLabel* m_titulo;
    QPlainTextEdit* m_erro;
    QPlainTextEdit* m_solucao;
    QPushButton* m_email;
    QPushButton* m_detalhesBtn;
    QPushButton* m_fechar;
    QPointer<TfrmDetalhesTecnicos> m_detalhes;
    bool m_shown = false;
};
