#include "data/TdmTrevant.h"

TdmTrevant* dmTrevant = nullptr;

TdmTrevant::TdmTrevant(Transaction& IBTransaction)
    : IBQ_Parametros(IBTransaction, QStringLiteral("select * from TAB_PARAMETRO")),
      IBQ_Pessoas(IBTransaction,
                  QStringLiteral("select * from CAD_PESSOA where ct_cliente ='S' order by nm_pesquisa")),
      dsPessoas(&IBQ_Pessoas), IBQ_Usuarios(IBTransaction, QStringLiteral("select * from sis_usuario")) {
    IBQ_Parametros.setName(QStringLiteral("IBQ_Parametros"));
    IBQ_Parametros.setCachedUpdates(true);
    IBQ_Parametros.setUpdateObject(&IBU_Parametros);
    IBU_Parametros.setInsertSql(
        QStringLiteral("insert into TAB_PARAMETRO (ID_PARAMETRO, NM_SISTEMA, LOGO_EMPRESA, ST_USAR_ENTER, "
                       "ST_CONFIRMA_SAIR) values (:ID_PARAMETRO, :NM_SISTEMA, :LOGO_EMPRESA, :ST_USAR_ENTER, "
                       ":ST_CONFIRMA_SAIR)"));
    IBU_Parametros.setModifySql(
        QStringLiteral("update TAB_PARAMETRO set ID_PARAMETRO = :ID_PARAMETRO, NM_SISTEMA = :NM_SISTEMA, "
                       "LOGO_EMPRESA = :LOGO_EMPRESA, ST_USAR_ENTER = :ST_USAR_ENTER, "
                       "ST_CONFIRMA_SAIR = :ST_CONFIRMA_SAIR, NO_FATURA = :NO_FATURA "
                       "where ID_PARAMETRO = :OLD_ID_PARAMETRO"));
    IBU_Parametros.setDeleteSql(
        QStringLiteral("delete from TAB_PARAMETRO where ID_PARAMETRO = :OLD_ID_PARAMETRO"));

    IBQ_Pessoas.setName(QStringLiteral("IBQ_Pessoas"));
    dsPessoas.setObjectName(QStringLiteral("dsPessoas"));
    IBQ_Usuarios.setName(QStringLiteral("IBQ_Usuarios"));
    dmTrevant = this;
}

TdmTrevant::~TdmTrevant() {
    if (dmTrevant == this)
        dmTrevant = nullptr;
}
