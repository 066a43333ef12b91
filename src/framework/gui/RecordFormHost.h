#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "dataset/DataSource.h"

class QAction;
class QLabel;
class Transaction;

// What the registry-form and parameter-dialog bases need of the main window: the logged-in user,
// the state the active form shares with the record toolbar, the toolbar's buttons, and the
// toolbar's checks and operations. The main window implements it; the bases hold it, so that they
// stand below the window that opens them. RecordFormHooks is the other direction.
class RecordFormHost {
public:
    virtual ~RecordFormHost() = default;

    // The logged-in user. Group 1 is the administrators.
    int grupousuario = 0;
    int codusuario = 0;

    // The active registry form's state.
    QPointer<DataSource> dsAtual;
    QString mywhere;               // its own where clause, beginning with "where"
    QString myorderby;             // its own order clause, beginning with "order by"
    QPointer<QWidget> PageControl; // page 0 the record view, page 1 the grid (QTabWidget or QStackedWidget)
    QString sFichaTabela;          // "F" record view, "T" grid view
    QString ProcuraRegistro;       // "column,value": the next registry form opens on that row
    QString ProcGen;
    QString sMascaraValor;
    QString sMascaraQuantidade;

    // The record toolbar.
    QAction* bttIncluir = nullptr;
    QAction* bttSalvar = nullptr;
    QAction* bttAtualiza = nullptr;
    QAction* bttExcluir = nullptr;
    QAction* bttCancelar = nullptr;
    QAction* bttMostrarTodos = nullptr;
    QAction* bttPesquisa = nullptr;
    QAction* bttOrdena = nullptr;
    QAction* bttFicha = nullptr;
    QAction* bttExcel = nullptr;
    QAction* bttPrimeiro = nullptr;
    QAction* bttAnterior = nullptr;
    QAction* bttSeguinte = nullptr;
    QAction* bttUltimo = nullptr;
    QAction* bttFechar = nullptr;
    // The fifteen buttons above, Incluir to Fechar.
    virtual QList<QAction*> recordButtons() const = 0;

    // The window itself, and the transaction the forms' datasets share.
    virtual QWidget* janelaPrincipal() = 0;
    virtual Transaction& transacaoPrincipal() = 0;
    // Status bar panels 0 (progress and record count), 1 (user), 2.
    virtual QLabel* sbPanel(int index) const = 0;

    // Access checks for the logged-in group; a refused form shows "Usuário sem permissão para
    // acessar " + its caption.
    virtual bool VerificaPermissoes(const QString& formName, const QString& caption) = 0;
    // The catalogue of forms and components, for the active child form (`registryForm`: a registry
    // form, which also gets the five grant points): always, or only what it does not list yet.
    virtual void IncluiObjetos(bool registryForm) = 0;
    virtual void CatalogaSeFaltar(bool registryForm) = 0;

    // "Registros Encontrados: ..." for the active dataset.
    virtual void TotalRegistros() = 0;
    // The pending-edit guard before a move; Cancel throws Abort.
    virtual void SalvaNavegacao() = 0;
    virtual void bttSalvarClick() = 0;
    // F2..F12, Alt+arrows and Esc run the toolbar button of the same operation; true when the key
    // was one of them.
    virtual bool TeclaRegistro(int key, Qt::KeyboardModifiers modifiers) = 0;

    // The idle look shown while no working form is open: shown or hidden, and filled anew.
    virtual void mostraPainelControle(bool visivel) = 0;
    virtual void PainelControle() = 0;
};
