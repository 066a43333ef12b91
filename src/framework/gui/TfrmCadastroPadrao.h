#pragma once

#include <QStringList>
#include <QWidget>

#include "dataset/DataSource.h"
#include "dataset/Dataset.h"
#include "framework/dbcontrols/DBEdit.h"
#include "framework/dbcontrols/DBGrid.h"
#include "framework/gui/RecordFormHooks.h"
#include "framework/gui/RecordFormHost.h"

class Authorization;
struct GrantPoints;
class QFormLayout;
class QMdiSubWindow;
class QTabWidget;

// Base of the registry forms: an MDI child with a record page and a grid page (tabs hidden) over
// one main dataset, driven by the main window's record toolbar. It opens the dataset with the
// form's first query (empty unless asked otherwise), enables the toolbar by the dataset's state
// and the group's grant points, refuses edits and inserts the group may not make, hands the keys
// F2..F12, Alt+arrows and Esc to the toolbar, keeps the window's geometry per form in the
// program's settings file, and puts shared statements back when it closes.
//
// A descendant builds its controls on `tsFicha` and `tsTabela` (the grid named "DBGrid1"), sets
// `NomeDataSet` (and `MostrarTodos` = "S" where wanted) in its constructor, and calls the base
// handlers from any it overrides.
class TfrmCadastroPadrao : public QWidget, public RecordFormHooks {
    Q_OBJECT
public:
    explicit TfrmCadastroPadrao(RecordFormHost& principal, QWidget* parent = nullptr);
    ~TfrmCadastroPadrao() override;

    QTabWidget* pc;
    QWidget* tsFicha;  // page 0
    QWidget* tsTabela; // page 1
    DataSource* dsPadrao;

    Dataset* NomeDataSet = nullptr;
    QString MostrarTodos;
    QString ProcuraRegistro;
    QString SqlOriginal;
    QString mywhere;
    QString myorderby;
    int passagem = 0;
    QStringList MatrizNomeDataSet;
    QStringList MatrizSqlDataSet;
    bool incluir = true;
    bool alterar = true;
    bool excluir = true;
    bool bGerarExcel = true;
    bool PermissaoAcesso = false;
    bool FormFechado = false;
    QString FichaTabela;
    int w = 0;
    int h = 0;

    // Runs the toolbar rules when this form's data source drives the toolbar.
    void dsPadraoStateChange();
    void GravaCFG(int page);
    void LeCFG(int page);
    bool EstadoBotao(int group, const QString& formName, const QString& componentName);
    void AlteraMascaraCampos();

    // RecordFormHooks
    void AtualizaConfiguracoesTela(int tag) override;
    void setMostrarTodos(const QString& value) override { MostrarTodos = value; }
    void Pesquisar() override;
    void Ordenar() override;
    void ExportaExcel(const QString& fileName) override;

    // The settings file the geometry goes to; empty: the program-named INI. For tests.
    static void setArquivoConfiguracao(const QString& path);
    static QString arquivoConfiguracao();
    // Another registry form or parameter dialog (or the invoice form) still showing besides `self`.
    static bool haOutroFormulario(const QWidget* self, bool formulariosSimples);

    // The form whose grants open this one: its own name unless the property
    // "formularioPermissao" names the form it belongs to (a satellite edited under its owner's
    // grants).
    static QString formularioDePermissao(const QWidget* form);

protected:
    RecordFormHost& host() const { return m_principal; }
    // Saves a pending change through the toolbar's Salvar before the form hands over to another
    // window or prints; false when the save was refused (the row stays in edit).
    bool SalvaAntes();

    // The record page's rows (a caption and an edit on a field of `dsPadrao`) and the list page's
    // grid "DBGrid1", for the forms that need no more.
    DBEdit* adicionaCampo(const QString& rotulo, const QString& campo,
                          DBEdit::CharCase caixa = DBEdit::CharCase::Normal);
    DBGrid* adicionaGrade(const QList<DBGrid::Column>& colunas);

    virtual void FormShow();
    virtual void FormActivate();
    // The toolbar's grant points for the logged-in group; a satellite form may take them from
    // the buttons of the form it belongs to.
    virtual GrantPoints pontosConcedidos(Authorization& auth);
    // False when the close was refused.
    virtual bool FormClose();

    // The size the form was given before it went into its window: the design size.
    QSize sizeHint() const override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* janela() const;
    QMdiSubWindow* subJanela() const;
    QRect dentroDaArea(QRect r) const;
    void instalaVerificacoes();
    void retiraVerificacoes();
    void restauraConsultas();
    bool ehAtivo() const;

    RecordFormHost& m_principal;
    QFormLayout* m_layoutFicha = nullptr;
    QSize m_tamanhoProjeto;
    bool m_mostrado = false;
    bool m_fechado = false;
    bool m_catalogado = false; // its buttons do not change while it is open: looked up once
    DatasetBase::Event m_beforeEditAnterior;
    DatasetBase::Event m_beforeInsertAnterior;
    Dataset* m_verificado = nullptr;
};
