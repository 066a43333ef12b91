#include "equipment/ListasCliente.h"

ListasCliente::ListasCliente(Transaction& t, bool somenteInstalacao)
    : IBQ_Cliente(t, QStringLiteral("select id_pessoa, cd_pessoa, nm_pesquisa from cad_pessoa where "
                                    "ct_cliente = 'S' order by nm_pesquisa")),
      IBQ_Sede(t, QStringLiteral("select id_end_pessoa, cd_sede, nm_logradouro, ds_numero, nm_bairro from "
                                 "cad_end_pessoa where id_pessoa = :id_pessoa%1 order by cd_sede")
                      .arg(somenteInstalacao ? QStringLiteral(" and st_instala = 'S'") : QString())),
      IBQ_Setor(t, QStringLiteral("select id_setor_pessoa, cd_setor, nm_setor from cad_setor_pessoa where "
                                  "id_pessoa = :id_pessoa order by cd_setor")),
      IBQ_Servico(t, QStringLiteral("select id_servico_cli, cd_servico, nm_servico from cad_servico_cli "
                                    "where id_cliente = :id_cliente order by cd_servico")) {
    IBQ_Cliente.setName(QStringLiteral("IBQ_Cliente"));
    IBQ_Sede.setName(QStringLiteral("IBQ_Sede"));
    IBQ_Setor.setName(QStringLiteral("IBQ_Setor"));
    IBQ_Servico.setName(QStringLiteral("IBQ_Servico"));
}

void ListasCliente::abre(const QVariant& idCliente) {
    IBQ_Cliente.close();
    IBQ_Cliente.open();
    m_aberta = false;
    acompanha(idCliente);
}

QVariant ListasCliente::clienteDaLinha(const DatasetBase& ds, const QString& campo) {
    return ds.isActive() && (!ds.isEmpty() || ds.isEditing()) ? ds.fieldByName(campo).value() : QVariant();
}

void ListasCliente::acompanhaLinha(const DatasetBase& ds, const QString& campo) {
    if (IBQ_Cliente.isActive())
        acompanha(clienteDaLinha(ds, campo));
}

void ListasCliente::acompanha(const QVariant& idCliente) {
    // -1 names no customer: the lists come out empty.
    const qint64 id = idCliente.isNull() ? -1 : idCliente.toLongLong();
    if (m_aberta && id == m_cliente && IBQ_Sede.isActive())
        return;
    m_cliente = id;
    m_aberta = true;
    for (Dataset* ds : {&IBQ_Sede, &IBQ_Setor, &IBQ_Servico}) {
        ds->close();
        ds->setParam(ds->paramNames().first(), id);
        ds->open();
    }
}
