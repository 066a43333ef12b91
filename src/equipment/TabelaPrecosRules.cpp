/*
 * Holds the price-table form's rules that work on the row and the database but need no window. One
 * copies a catalogue service into the row, one picks the franchise label from the contract type,
 * and one checks that a row with a franchise names its complement's site, sector and excess price.
 * Each function stands alone, and the form calls it from its own events.
 */
#include "equipment/TabelaPrecosRules.h"

#include "dataset/DatasetBase.h"
#include "db/Statement.h"

namespace TabelaPrecosRules {

void CopiaServicoBase(Transaction& transaction, DatasetBase& ds, qint64 idServico) {
    Statement qryServico(transaction,
                         QStringLiteral("select cd_servico, nm_servico, vl_servico from tab_servico where "
                                        "id_servico = :id_servico"));
    qryServico.setParam(QStringLiteral("id_servico"), idServico);
    qryServico.execute();
    // A service id with no catalogue row leaves the row's code, name and price as they were.
    if (!qryServico.fetch())
        return;
    // The code and name are cut to their first 4 and 20 characters. The price is copied as the
    // database value, with no rounding.
    ds.fieldByName(QStringLiteral("CD_SERVICO")).setValue(qryServico.asString(0).left(4));
    ds.fieldByName(QStringLiteral("NM_SERVICO")).setValue(qryServico.asString(1).left(20));
    ds.fieldByName(QStringLiteral("PC_NORMAL")).setValue(qryServico.value(2));
    qryServico.close();
}

QString RotuloFranquia(const QString& tpContrato) {
    if (tpContrato == QLatin1String("A"))
        return QStringLiteral("Por ano");
    if (tpContrato == QLatin1String("M"))
        return QString::fromUtf8("Por mês");
    return {};
}

QString VerificaFranquia(const DatasetBase& ds, const QString& campo) {
    static const struct {
        const char* campo;
        const char* mensagem;
    } verificacoes[] = {
        {"ID_END_PESSOA", "Informe a Sede p/ Complemento da Franquia."},
        {"ID_SETOR_PESSOA", "Informe o Setor p/ Complemento da Franquia."},
        {"PC_EXCEDENTE", "Informe o Preço Excedente Franquia."},
    };
    // Nothing is checked on a closed dataset or when the franchise quantity is zero or below. For
    // example, QT_FRANQUIA 0 asks nothing, even with PC_EXCEDENTE empty.
    if (!ds.isActive() || ds.fieldByName(QStringLiteral("QT_FRANQUIA")).asInteger() <= 0)
        return {};
    // The field name is matched without regard to case, so "pc_excedente" finds the third message.
    // A name not in the table always returns empty.
    for (const auto& v : verificacoes)
        if (campo.compare(QLatin1String(v.campo), Qt::CaseInsensitive) == 0 && ds.fieldByName(campo).isNull())
            return QString::fromUtf8(v.mensagem);
    return {};
}

} // namespace TabelaPrecosRules
