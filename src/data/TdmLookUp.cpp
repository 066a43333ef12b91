/*
 * Holds the read-only lists that forms use to pick clients, representatives, suppliers, own
 * companies, statuses, contact and contract types, contract models, services and equipment. Each
 * list is a dataset on the caller's transaction. The person lists filter cad_pessoa by a role flag
 * equal to 'S' and are sorted by nm_pesquisa. The constructor publishes itself as dmLookUp and
 * then asks the main module, when it exists, to attach its lookup fields to these lists. That is
 * why every dataset is built before that call.
 */
#include "data/TdmLookUp.h"

#include "data/TdmTrevant.h"

TdmLookUp* dmLookUp = nullptr;

TdmLookUp::TdmLookUp(Transaction& IBTransaction)
    : IBQ_Cliente(IBTransaction,
                  QStringLiteral("select id_pessoa, nm_pesquisa,cd_pessoa from cad_pessoa where "
                                 "CT_CLIENTE ='S' order by nm_pesquisa")),
      IBQ_Representante(IBTransaction, QStringLiteral("select id_pessoa, nm_pesquisa from cad_pessoa where "
                                                      "ct_represent ='S' order by nm_pesquisa")),
      IBQ_Fornecedor(
          IBTransaction,
          QStringLiteral("select * from cad_pessoa  where ct_fornecedor ='S' order by nm_pesquisa")),
      IBQ_NossaEmpresa(IBTransaction, QStringLiteral("select id_pessoa, nm_pesquisa from cad_pessoa where "
                                                     "ct_empresa ='S' order by nm_pesquisa")),
      IBQ_SituacaoCliente(IBTransaction,
                          QStringLiteral("select id_st_cliente, ds_st_cliente from tab_st_cliente "
                                         "order by ds_st_cliente")),
      IBQ_TipoContato(IBTransaction, QStringLiteral("select id_tp_contato, ds_tp_contato from tab_tp_contato "
                                                    "order by ds_tp_contato")),
      IBQ_TipoContrato(IBTransaction,
                       QStringLiteral("SELECT * FROM tab_tp_contrato order by ds_tp_contrato")),
      IBQ_ModContrato(IBTransaction, QStringLiteral("select * from FIX_MOD_CONTRATO")),
      IBQ_Servico(IBTransaction,
                  QStringLiteral("select id_servico, nm_servico from tab_servico order by nm_servico")),
      IBQ_Equipamento(IBTransaction,
                      QStringLiteral("select id_equip, cd_equip from cad_equip order by cd_equip")) {
    IBQ_Cliente.setName(QStringLiteral("IBQ_Cliente"));
    IBQ_Representante.setName(QStringLiteral("IBQ_Representante"));
    IBQ_Fornecedor.setName(QStringLiteral("IBQ_Fornecedor"));
    IBQ_NossaEmpresa.setName(QStringLiteral("IBQ_NossaEmpresa"));
    IBQ_SituacaoCliente.setName(QStringLiteral("IBQ_SituacaoCliente"));
    IBQ_TipoContato.setName(QStringLiteral("IBQ_TipoContato"));
    IBQ_TipoContrato.setName(QStringLiteral("IBQ_TipoContrato"));
    IBQ_ModContrato.setName(QStringLiteral("IBQ_ModContrato"));
    IBQ_Servico.setName(QStringLiteral("IBQ_Servico"));
    IBQ_Equipamento.setName(QStringLiteral("IBQ_Equipamento"));
    // dmLookUp already points here while ligaListas runs. If no main module exists yet, no lookup
    // fields are attached by this constructor.
    dmLookUp = this;
    // The main module is created first; its lookup fields on these lists are added now.
    if (dmTrevant)
        dmTrevant->ligaListas(*this);
}

TdmLookUp::~TdmLookUp() {
    // Cleared only while it still points here, so destroying a replaced instance leaves a newer
    // one published.
    if (dmLookUp == this)
        dmLookUp = nullptr;
}
