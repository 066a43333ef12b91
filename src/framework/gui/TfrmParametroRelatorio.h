#pragma once

#include <QWidget>

#include "framework/gui/RecordFormHost.h"

class QMdiSubWindow;
class QPushButton;

// Base of the dialogs that ask for a report's or a process's parameters: an MDI child, centred,
// with "&Imprimir" and "&Fechar" at the bottom. It checks that the user may open it, keeps its
// position and size in the program's settings file ("Ficha" of its own section), and puts the main
// window back into its idle look when it is the last working window to close.
//
// Descendants place their controls on `pnlParametros`, bind `btnConfirmar`, and call the base
// handlers from any they override.
class TfrmParametroRelatorio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmParametroRelatorio(RecordFormHost& principal, QWidget* parent = nullptr);
    ~TfrmParametroRelatorio() override;

    QWidget* pnlParametros;
    QPushButton* btnConfirmar;
    QPushButton* btnFechar;

    bool PermissaoAcesso = false;

    void btnFecharClick();
    void GravaCFG();
    void LeCFG();

protected:
    RecordFormHost& host() const { return m_principal; }

    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormClose();

    // The size the form was given before it went into its window: the design size.
    QSize sizeHint() const override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* janela() const;
    QMdiSubWindow* subJanela() const;

    RecordFormHost& m_principal;
    QSize m_tamanhoProjeto;
    bool m_mostrado = false;
    bool m_fechado = false;
    bool m_catalogado = false; // its buttons do not change while it is open: looked up once
};
