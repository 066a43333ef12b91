#pragma once

#include <functional>

#include "shell/MenuPrincipalData.h"
#include "shell/gui/TfrmClassePrincipal.h"

class DatasetModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The program's main window: the menus that open the working forms, the calendar, calculator and
// support e-mail buttons, and the control panel shown while no form is open (logo, greeting, unread
// messages, quick customer search, pending tasks of the user's departments).
class TfrmMenuPrincipal : public TfrmClassePrincipal {
    Q_OBJECT
public:
    // Creates a working form (an MDI child) for the main window. Forms are registered by their
    // component name before the window is built; a menu item whose form is not registered is left out.
    using FormFactory = std::function<QWidget*(TfrmMenuPrincipal&)>;
    static void registraFormulario(const QString& nome, FormFactory factory);
    // The usual factory: the form built on the main window.
    template <typename Form> static void registraFormulario(const QString& nome) {
        registraFormulario(nome, [](TfrmMenuPrincipal& principal) { return new Form(principal); });
    }
    static bool formularioDisponivel(const QString& nome);

    explicit TfrmMenuPrincipal(TfrmSplash* frmSplash = nullptr, QWidget* parent = nullptr);
    ~TfrmMenuPrincipal() override;

    // Second transaction on the main connection, for the queries that ReabreConsulta re-opens.
    Transaction IBT_Gen;
    MenuPrincipalData dados;

    // Brings the open form with that component name to the front (names compared without regard
    // to case), or hides the control panel and opens it as an MDI child. Returns the form; nullptr
    // when the form is not available or the user's group may not open it (said to the user).
    QWidget* AbreFormulario(const QString& nome);
    // The open working form with that component name, or nullptr.
    QWidget* formularioAberto(const QString& nome) const;
    // Fills the control panel anew: greeting, date, unread messages, pending tasks.
    void PainelControle() override;
    void mostraPainelControle(bool visivel) override;

    // The quick customer search and its buttons.
    void bttConsultaClick();
    void BtnFecharPesquisaClick();
    void BitBtn1Click();
    // Double-clicks on a row of the tasks grid and of the search result grid.
    void DBGrid2DblClick(int row);
    void RxDBGrid3DblClick(int row);
    void Btn_IncluirTarefaClick();
    // Calendar, calculator, e-mail to the support.
    void ToolbarButton974Click();
    void ToolbarButton973Click();
    void ToolbarButton971Click();

    QMenu* miClientes;
    QMenu* miProducao;

    QWidget* gbpainelcontrole;
    QLabel* DBImage1;
    QLabel* lblUsuario;
    QLabel* lblDiaSemana;
    QLabel* lblMensagem;
    QPushButton* bttMensagem;
    QPushButton* BtnCorreioInterno;
    QGroupBox* gbBuscaRapida;
    QLineEdit* edtCliente;
    QLineEdit* edtCodigoCli;
    QPushButton* bttConsulta;
    QPushButton* BitBtn1;
    QLabel* Label6;
    QPushButton* Btn_IncluirTarefa;
    QPushButton* BtnFecharPesquisa;
    QTableView* DBGrid2;
    QTableView* RxDBGrid3;

protected:
    void FormShow() override;
    void FormActivate() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaMenus();
    void montaPainel();
    void mostraLogo();
    void abreComPosicionamento(const QString& nome, const QString& procura);

    DatasetModel* m_tarefas;
    DatasetModel* m_pesquisa;
};

// The one instance, set while it exists.
extern TfrmMenuPrincipal* frmMenuPrincipal;
