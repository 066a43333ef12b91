#pragma once

#include <QString>
#include <functional>

#include "dataset/DataSource.h"
#include "dataset/Dataset.h"
#include "dataset/UpdateSql.h"

class Transaction;
class TdmLookUp;

// The main data module: the datasets that more than one form shares, all on the main window's
// connection and shared transaction, with the rules that run when their rows are inserted, saved or
// deleted. It lives from the login to the end of the program; the forms open the datasets they use.
// Editable datasets keep their changes cached until the save action applies them, except
// IBQ_Cad_Equip, which writes at post.
class TdmTrevant {
public:
    explicit TdmTrevant(Transaction& IBTransaction);
    ~TdmTrevant();
    TdmTrevant(const TdmTrevant&) = delete;
    TdmTrevant& operator=(const TdmTrevant&) = delete;

    // Adds the lookup fields that read the lookup module's lists (it is created after this one).
    // Only while the datasets concerned are closed; a second call changes nothing.
    void ligaListas(TdmLookUp& lookUp);

    // Makes IBQ_Mov_Requisicao hold the one requisition with that key (or none).
    void LocalizaRequisicao(qint64 id);

    // What the module asks of the windows, which it cannot see. The main window sets the first two
    // (whether a form of that name is open; the logged-in user), the customer form the third (brings
    // its first page to the front when a customer is inserted). Unset: not open, no user, nothing.
    std::function<bool(const QString& nome)> formularioAberto;
    std::function<int()> usuarioLogado;
    std::function<void()> mostraPrimeiraPagina;

private:
    Transaction& m_transaction; // first: the datasets below are built on it

public:
    // The parameter row (masks, logo, confirmation on leaving a changed record, invoice counter).
    Dataset IBQ_Parametros;
    UpdateSql IBU_Parametros;
    // The customers; dsPessoas is the master of the customer's detail datasets.
    Dataset IBQ_Pessoas;
    UpdateSql IBU_Pessoas;
    DataSource dsPessoas;
    // The users (names for lookups).
    Dataset IBQ_Usuarios;
    UpdateSql IBU_Usuarios;

    // Small registries.
    Dataset IBQ_TipoContrato;
    UpdateSql IBU_TipoContrato;
    Dataset IBQ_SituacaoCliente;
    UpdateSql IBU_SituacaoCliente;
    Dataset IBQ_TipoContato;
    UpdateSql IBU_TipoContato;
    Dataset IBQ_NossaEmpresa;
    UpdateSql IBU_NossaEmpresa;
    Dataset IBQ_Cidades;
    UpdateSql IBU_Cidades;
    Dataset IBQ_Servicos;
    UpdateSql IBU_Servicos;
    // Suppliers and representatives are the persons marked as such; a row saved here also goes to
    // the old lists TAB_FORNECEDOR and CAD_REPRESENTANTE under the person's key.
    Dataset IBQ_Fornecedor;
    UpdateSql IBU_Fornecedor;
    Dataset IBQ_CadastroRepresentante;
    UpdateSql IBU_CadastroRepresentante;

    // The current customer's details (follow dsPessoas).
    Dataset IBQ_EnderecosPessoas;
    UpdateSql IBU_EnderecosPessoas;
    Dataset IBQ_FonesContatos;
    UpdateSql IBU_FonesContatos;
    Dataset IBQ_FonesGrid;
    UpdateSql IBU_FonesGrid;
    Dataset IBQ_CadastroSetoresPessoa;
    UpdateSql IBU_CadastroSetoresPessoa;
    Dataset IBQ_Tabela_Precos;
    UpdateSql IBU_Tabela_Precos;
    Dataset IBQ_ContatoRepresentante;
    UpdateSql IBU_ContatoRepresentante;
    Dataset IBQ_EnderecosGrid;
    Dataset IBQ_RepresentanteGrid;

    // Equipment of prospects and customers, and the machines.
    Dataset IBQ_Equipamento;
    UpdateSql IBU_Equipamento;
    Dataset IBQ_EquipamentoProp;
    UpdateSql IBU_EquipamentoProp;
    Dataset IBQ_Cad_Equip;
    UpdateSql IBU_Cad_Equip;

    // Movements.
    Dataset IBQ_Mov_Equip_Leitura;
    UpdateSql IBU_Mov_Equip_Leitura;
    Dataset IBQ_Mov_Requisicao;
    UpdateSql IBU_Mov_Requisicao;
    Dataset IBQ_Mov_Requisicao_Serv;
    UpdateSql IBU_Mov_Requisicao_Serv;
    Dataset IBQ_Mov_Resumo_Req;
    UpdateSql IBU_Mov_Resumo_Req;
    Dataset IBQ_Mov_Resumo_Fat;
    UpdateSql IBU_Mov_Resumo_Fat;
    Dataset IBQ_AgendaTarefas;
    UpdateSql IBU_AgendaTarefas;
    Dataset IBQ_RegistroOcorrencias;
    UpdateSql IBU_RegistroOcorrencias;
    Dataset IBQ_CorreioInterno;
    UpdateSql IBU_CorreioInterno;

    // Read-only queries.
    Dataset IBQ_Cad_Setor;
    Dataset IBQ_Cad_End_Pessoa;
    Dataset IBQ_Cad_Servico_Cli;
    Dataset IBQ_Equipamentos;
    Dataset IBQ_Representante;
    Dataset IBQ_ModContrato;
    Dataset IBQ_SIS_GR_USUARIO;
    Dataset IBQ_COMUNICACAO;
    Dataset IBQ_Consulta;
    Dataset IBQEnderecos;
    Dataset IBQ_CidadesAux;
    Dataset IBQ_AtualizaContadores;
    Dataset IBQ_ServicosCliente;
    Dataset IBQ_Fec_Resumo_Req;
    Dataset IBQ_Fec_Resumo_Fat;

    // Scratch queries whose text the handlers and forms replace.
    Dataset IBQ_Gen;
    Dataset IBQ_Aux;
    Dataset IBQ_VerificaStatus;

    static const QString
        sqlRequisicoes; // the full list of requisitions, to put back after LocalizaRequisicao

private:
    void defineLabels();
    void defineLookups();
    void installRules();
    // The key of the current customer; null when there is none.
    QVariant clienteAtual() const;
    // Runs a statement without rows through IBQ_Aux.
    void executaAux(const QString& sql);

    bool m_listasLigadas = false;
};

// The one instance, set while it exists.
extern TdmTrevant* dmTrevant;
