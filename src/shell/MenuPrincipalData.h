#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "dataset/Dataset.h"
#include "dataset/UpdateSql.h"

class Transaction;

// The datasets of the main menu window and what its control panel computes from them: the module
// rule of the panel's options, the greeting, the unread messages, the pending tasks of the user's
// departments and the quick customer search. All on the main connection and shared transaction.
class MenuPrincipalData {
public:
    // `IBQ_Gen` is the main window's scratch query.
    MenuPrincipalData(Transaction& IBTransaction, Dataset& IBQ_Gen);

    Dataset IBQ_UsuarioLogado;
    Dataset IBQ_Mensagem;
    Dataset IBQ_Fazer;
    Dataset IBQ_AUTORIZACAO;
    UpdateSql IBU_AUTORIZACAO;
    Dataset IBQ_TarefasPendetes;
    Dataset IBQ_PesquisaCliente;
    Dataset IBQAtualiza;

    // ID_PESSOA of the current quick-search row; -1 when none.
    int iIdGrid = -1;

    // Every control-panel option active, then the options of the modules switched off in the
    // parameter row inactive; committed.
    void RegraModulos();

    struct Painel {
        QString lblUsuario;   // greeting and the user's name
        QString lblDiaSemana; // today in words
        QString lblMensagem;  // empty without unread messages
        int naoLidas = 0;
    };
    // Reads the user, counts the unread messages and opens the pending tasks of the user's
    // departments (closed when the user has none). `IBQ_Parametros` is re-opened first.
    Painel PainelControle(int codusuario, const QDateTime& agora, Dataset* IBQ_Parametros);

    // The quick customer search: by name when `cliente` is filled, else by code; the text is bound
    // as a parameter. False (and nothing run) when both are empty.
    bool PesquisaCliente(const QString& cliente, const QString& codigo);

private:
    Transaction& m_tr;
    Dataset& m_gen;
    QDate m_hoje;
};
