#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

#include "dataset/DataSource.h"
#include "dataset/Dataset.h"
#include "db/Connection.h"
#include "db/Transaction.h"
#include "framework/gui/RecordFormHost.h"
#include "shell/RecordActions.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QToolBar;
class RecordFormHooks;
class TfrmSplash;

// Base of the program's main window: the multi-document area, the one live connection with its
// shared transaction, the status bar, and the record toolbar that works on the active registry
// form's dataset (`dsAtual`). The registry forms set `dsAtual`, `mywhere`, `myorderby`,
// `PageControl` and `sFichaTabela` when they become active, and show the toolbar's buttons.
class TfrmClassePrincipal : public QMainWindow, public RecordFormHost {
    Q_OBJECT
public:
    // `frmSplash` is read at the first show (the logged-in user) and at activation (the caption).
    explicit TfrmClassePrincipal(TfrmSplash* frmSplash = nullptr, QWidget* parent = nullptr);
    ~TfrmClassePrincipal() override;

    Connection IBTrevant;
    Transaction IBTransaction;
    // Scratch query: the record count, authorisation and catalogue statements.
    Dataset IBQ_Gen;

    QPointer<TfrmSplash> frmSplash;

    // The logged-in user (`grupousuario`, `codusuario`, and this), copied from the splash at the
    // first show.
    QString loginusuario;
    int erroconexao = 0;

    QString jpggerado; // the last screen capture
    bool AbortarProcesso = false;

    // Controls.
    QMdiArea* mdiArea;
    QStatusBar* sb;
    QToolBar* tb1;
    QAction* ToolbarButton974; // calendar
    QAction* ToolbarButton973; // calculator
    QAction* ToolbarButton971; // e-mail to the support
    QMenu* miArquivo;
    QAction* miSair;
    QMenu* miTabelas;

    // RecordFormHost
    QList<QAction*> recordButtons() const override;
    QWidget* janelaPrincipal() override { return this; }
    Transaction& transacaoPrincipal() override { return IBTransaction; }
    QLabel* sbPanel(int index) const override { return m_panels.at(static_cast<size_t>(index)); }
    // This window has no control panel; TfrmMenuPrincipal has.
    void mostraPainelControle(bool) override {}
    void PainelControle() override {}

    // The next key of a table (largest plus one, 1 when none is positive), inside the shared transaction.
    qint64 AdicionaID(const QString& tabela, const QString& coluna);
    // "Registros Encontrados: ..." in panel 0 for the active dataset; failures keep the old text.
    void TotalRegistros() override;
    // The pending-edit guard before a move, "Todos" and the record/grid switch; Cancel throws Abort.
    void SalvaNavegacao() override;
    // A whole-screen capture for the error window; its path is kept in `jpggerado`.
    QString CapturaTela();

    // Access checks for the logged-in group (group 1 passes them all); a refused form shows
    // "Usuário sem permissão para acessar " + its caption.
    bool VerificaPermissoes(const QString& formName, const QString& caption) override;
    bool VerificaUsuario(const QString& formName);
    // Writes the active child form and its buttons into the catalogue of forms and components
    // (`registryForm`: a registry form, which also gets the five grant points).
    void IncluiObjetos(bool registryForm) override;
    // The same for a form the catalogue does not list yet, or not with all its buttons, whoever
    // is logged in; nothing otherwise.
    void CatalogaSeFaltar(bool registryForm) override;
    static QString RetiraCaracteresEspeciais(const QString& text);

    // The record toolbar. A refusal ends an operation by throwing Abort (silent).
    void bttIncluirClick();
    void bttSalvarClick() override;
    void bttAtualizaClick();
    void bttExcluirClick();
    void bttCancelarClick();
    void bttMostrarTodosClick();
    void bttPesquisaClick();
    void bttOrdenaClick();
    void bttFichaClick();
    void bttExcelClick();
    void bttPrimeiroClick();
    void bttAnteriorClick();
    void bttSeguinteClick();
    void bttUltimoClick();
    void bttFecharClick();
    // The registry forms' keys: F2..F12, Alt+Home/Left/Right/End and Esc run the button of the same
    // operation (those marked so only while enabled). True when the key was one of them.
    bool TeclaRegistro(int key, Qt::KeyboardModifiers modifiers) override;

    // The active MDI child's form; nullptr when none.
    QWidget* formularioAtivo() const;
    QMdiSubWindow* janelaAtiva() const;

    // Closes the working forms as their users would (a pending change is saved or dropped as the
    // answer says); false when one of them stays open.
    bool fechaFormularios();
    // The system asked the program to end (a logout, a shutdown, kill): it leaves without asking
    // "Sair do Sistema", the working forms closing as their users would; a form kept open (Cancel
    // to its pending change) keeps the program running.
    void encerraAPedidoDoSistema();
    // The end of the session: the working forms go (before the data modules whose datasets they
    // use), then the shared transaction commits.
    void encerraFormularios();

    // The main connection failed: the program ends.
    bool terminationRequested() const { return m_terminate; }

protected:
    // The first show: the user from the splash, the status bar, the main connection, the record
    // toolbar hidden. The concrete window adds its own steps after these.
    virtual void FormShow();
    virtual void FormActivate() {}
    void requestTermination();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void AbreConexaoPrincipal();
    QAction* addButton(const char* name, const QString& caption, const QString& hint, int icon);
    void connectButton(QAction* action, void (TfrmClassePrincipal::*operation)());
    DatasetBase* datasetAtual() const;
    RecordFormHooks* hooksAtivos() const;
    void habilitaNavegacao();
    void atualizaSeparadores();
    void setPagina(int page);
    // The first control of the form that takes the focus by tabbing (no tab bars; check boxes too
    // unless `checkBoxes`).
    void focaPrimeiroControle(QWidget* form, bool checkBoxes);

    RecordActions m_actions;
    std::array<QLabel*, 3> m_panels{};
    std::array<QAction*, 4> m_separators{};
    bool m_shown = false;
    bool m_terminate = false;
    bool m_closing = false;
    bool m_contagemPendente = false; // a record count waits for the screen to be drawn
};
