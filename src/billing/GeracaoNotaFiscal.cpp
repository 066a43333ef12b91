/*
 * Checks a customer's invoice defaults and writes the ERP commercial service invoice. The two
 * validators read one key column of cad_pessoa through chaveDoCliente and warn through the dialogs
 * when it is missing. The invoice writer reads the customer's nature of operation, service and
 * related data in one joined query, refuses what is missing, draws the invoice key from a stored
 * procedure, inserts the header and then hands off to the line writer for the single service line.
 * The Connection overload wraps the same work in a transaction of its own.
 */
#include "billing/GeracaoNotaFiscal.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "framework/VelmoraError.h"

#include <algorithm>

namespace {

const QString SemServico =
    QStringLiteral("Não foi informado o Serviço padrão para este cliente. Esta informação deve "
                   "ser preenchida no cadastro do cliente.");
const QString SemNatureza =
    QStringLiteral("Não foi informado a Natureza de Operação padrão para este cliente. Esta "
                   "informação deve ser preenchida no cadastro do cliente.");

// A key column of the customer; 0 when empty.
qint64 chaveDoCliente(Transaction& tr, int idPessoa, const QString& coluna) {
    // The column name is formatted into the statement text because a parameter can't name a
    // column; both callers pass fixed names.
    Statement st(tr, QStringLiteral("select pe.%1 from cad_pessoa pe where pe.id_pessoa = :id").arg(coluna));
    st.setParam(QStringLiteral("id"), idPessoa);
    st.execute();
    // An unknown customer (no row) and an empty column both give 0, so the validators treat them
    // alike.
    const qint64 valor = st.fetch() && !st.isNull(0) ? st.asInt64(0) : 0;
    st.close();
    return valor;
}

// A key of 0 counts as missing: the warning is shown and false returned; otherwise no dialog
// appears.
bool valida(Transaction& tr, int idPessoa, Dialogs& dialogs, const QString& coluna, const QString& mensagem) {
    if (chaveDoCliente(tr, idPessoa, coluna) != 0)
        return true;
    dialogs.warning(mensagem);
    return false;
}

// Money goes to the invoice at scale 2, e.g. 10.5 is written as 10.50.
QVariant dinheiro(const Decimal& valor) {
    return QVariant::fromValue(valor.rescaled(2));
}

} // namespace

bool ValidaServicoPadraoCliente(Transaction& tr, int idPessoa, Dialogs& dialogs) {
    return valida(tr, idPessoa, dialogs, QStringLiteral("id_servico"), SemServico);
}

bool ValidaNaturezaOperacaoCliente(Transaction& tr, int idPessoa, Dialogs& dialogs) {
    return valida(tr, idPessoa, dialogs, QStringLiteral("id_nat_operacao"), SemNatureza);
}

qint64 GeraNotaFiscalServico(Transaction& tr, int idEmpresa, int idPessoa, const QString& competencia,
                             const Decimal& valor) {
    Statement documento(
        tr, QStringLiteral("select pe.id_nat_operacao, pe.id_servico, tno.id_tp_mov_estoque, "
                           "ts.ds_servico_nf, pe.id_tp_pagto, tno.ds_serie_nf, pe.id_conta, "
                           "pe.id_plano_pagto from cad_pessoa pe "
                           "left join tab_nat_operacao tno on (tno.id_nat_operacao = pe.id_nat_operacao) "
                           "left join tab_servico ts on (ts.id_servico = pe.id_servico) "
                           "where pe.id_pessoa = :id"));
    documento.setParam(QStringLiteral("id"), idPessoa);
    documento.execute();
    // Checks run in the order service, nature, stock movement type, so a customer lacking both
    // service and nature sees only the service message.
    if (!documento.fetch())
        throw VelmoraError(QStringLiteral("Cliente %1 não encontrado.").arg(idPessoa));
    if (documento.isNull(1))
        throw VelmoraError(SemServico);
    if (documento.isNull(0))
        throw VelmoraError(SemNatureza);
    // The movement type comes through the left join on the nature; a missing nature is caught
    // first, so this message only reaches a nature without its type.
    if (documento.isNull(2))
        throw VelmoraError(
            QStringLiteral("Não foi informado o Tipo de Movimento de Estoque da Natureza de Operação "
                           "deste cliente. Esta informação deve ser preenchida no cadastro da "
                           "Natureza de Operação."));
    // The values are copied out before the statement is closed; series, description, account and
    // plan may be null and pass through that way.
    const QVariant natureza = documento.value(0), servico = documento.value(1),
                   movimento = documento.value(2), descricao = documento.value(3), serie = documento.value(5),
                   conta = documento.value(6), plano = documento.value(7);
    // A missing payment type is written as 0, not null.
    const QVariant pagamento = documento.isNull(4) ? QVariant(0) : documento.value(4);
    documento.close();

    Statement gerador(tr, QStringLiteral("execute procedure SP_GEN_MOV_NF_COMERCIO_ID"));
    gerador.execute();
    if (!gerador.fetch() || gerador.isNull(0))
        throw VelmoraError(QStringLiteral("O banco de dados não gerou o número da nota fiscal."));
    // Any index below zero becomes 0, so the key is read from the first column when no column
    // named ID is reported.
    const qint64 idNota = gerador.asInt64(std::max(gerador.columnIndex(QStringLiteral("ID")), 0));
    gerador.close();

    // The status is fixed at 1, both dates take the database's current_date, and :valor fills both
    // the service value and the total.
    Statement inclui(
        tr, QStringLiteral("INSERT INTO MOV_NF_COMERCIO (ID_NF_COMERCIO, ID_DESTINATARIO_REMETENTE, "
                           "ID_EMPRESA, DT_EMISSAO, ID_TP_PAGTO, ID_ST_NF, ID_NAT_OPERACAO, "
                           "ID_TP_MOV_ESTOQUE, TX_OBS_NF, DS_SERIE_NF, DT_SAIDA_ENTRADA, ID_CONTA, "
                           "ID_PLANO_PAGTO, VL_SERVICO, VL_TOTAL_NF) VALUES (:id, :pessoa, :empresa, "
                           "current_date, :pagamento, 1, :natureza, :movimento, :obs, :serie, "
                           "current_date, :conta, :plano, :valor, :valor)"));
    inclui.setParam(QStringLiteral("id"), idNota);
    inclui.setParam(QStringLiteral("pessoa"), idPessoa);
    inclui.setParam(QStringLiteral("empresa"), idEmpresa);
    inclui.setParam(QStringLiteral("pagamento"), pagamento);
    inclui.setParam(QStringLiteral("natureza"), natureza);
    inclui.setParam(QStringLiteral("movimento"), movimento);
    inclui.setParam(QStringLiteral("obs"), QStringLiteral("Referente a competência ") + competencia);
    // Surrounding spaces are trimmed from the series; a null series stays null instead of becoming
    // empty text.
    inclui.setParam(QStringLiteral("serie"),
                    serie.isNull() ? QVariant() : QVariant(serie.toString().trimmed()));
    inclui.setParam(QStringLiteral("conta"), conta);
    inclui.setParam(QStringLiteral("plano"), plano);
    inclui.setParam(QStringLiteral("valor"), dinheiro(valor));
    inclui.execute();

    // The service is non-null after the check above; a null description becomes empty text.
    GeraItemNotaFiscalServico(tr, idNota, servico.toLongLong(), descricao.toString(), valor);
    return idNota;
}

qint64 GeraNotaFiscalServico(Connection& connection, int idEmpresa, int idPessoa, const QString& competencia,
                             const Decimal& valor) {
    Transaction tr(connection);
    const qint64 id = GeraNotaFiscalServico(tr, idEmpresa, idPessoa, competencia, valor);
    tr.commit(); // the destructor rolls back when anything above threw
    return id;
}

void GeraItemNotaFiscalServico(Transaction& tr, qint64 idNotaFiscal, qint64 idServico,
                               const QString& descricao, const Decimal& valor) {
    // The line key is computed inside the insert as the largest existing key plus one, starting at
    // 1 on an empty table; quantity is 1 and unit and total both carry the value.
    Statement inclui(
        tr, QStringLiteral("INSERT INTO MOV_NF_COMERCIO_SERVICO (ID_NF_COMERCIO_SERVICO, ID_NF_COMERCIO, "
                           "ID_SERVICO, DS_SERVICO_NF, QT_SERVICO, VL_UNITARIO, VL_TOTAL_SERVICO) "
                           "VALUES ((select Coalesce(max(ID_NF_COMERCIO_SERVICO), 0) + 1 "
                           "from mov_nf_comercio_servico), :nota, :servico, :descricao, 1, :valor, "
                           ":valor)"));
    inclui.setParam(QStringLiteral("nota"), idNotaFiscal);
    inclui.setParam(QStringLiteral("servico"), idServico);
    inclui.setParam(QStringLiteral("descricao"), descricao);
    inclui.setParam(QStringLiteral("valor"), dinheiro(valor));
    inclui.execute();
}
