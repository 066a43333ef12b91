#include "equipment/RevisaoLeituras.h"

#include "data/AdicionaID.h"
#include "data/ReservaChaves.h"
#include "dataset/Abort.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "dialogs/SemRespostaDialogs.h"
#include "equipment/LeituraRules.h"
#include "equipment/VerificacaoLeitura.h"
#include "framework/VelmoraError.h"

#include <QDateTime>
#include <QHash>

namespace RevisaoLeituras {

int PendentesAte(Transaction& transaction, const QDate& ate, int idPessoa) {
    if (!transaction.inTransaction())
        transaction.start();
    Statement st(
        transaction,
        QStringLiteral("select count(*) from mov_equip_leitura mel join mov_requisicao r on "
                       "r.id_requisicao = mel.id_requisicao where mel.st_revisao = 'P' and "
                       "mel.dt_leitura <= :ate and r.id_resumo_req is null and r.dt_requisicao <= :ate%1")
            .arg(idPessoa ? QStringLiteral(" and r.id_pessoa = :pessoa") : QString()));
    st.setParam(QStringLiteral("ate"), ate);
    if (idPessoa)
        st.setParam(QStringLiteral("pessoa"), idPessoa);
    st.execute();
    const int n = st.fetch() ? int(st.asInt64(0)) : 0;
    st.close();
    return n;
}

QString MensagemPendentes(int n) {
    return QString::fromUtf8("Existem %1 leituras a revisar neste período").arg(n);
}

bool Aceita(Transaction& transaction, qint64 idLeitura, int idUsuario) {
    if (!transaction.inTransaction())
        transaction.start();
    Statement st(transaction,
                 QStringLiteral("update mov_equip_leitura set st_revisao = 'A', id_usuario_revisao = "
                                ":usuario, dh_revisao = :agora where id_equip_leitura = :id and "
                                "st_revisao = 'P'"));
    st.setParam(QStringLiteral("usuario"), idUsuario ? QVariant(idUsuario) : QVariant());
    st.setParam(QStringLiteral("agora"), QDateTime::currentDateTime());
    st.setParam(QStringLiteral("id"), idLeitura);
    st.execute();
    return st.rowsAffected() == 1;
}

namespace {} // namespace

ResultadoEstimativa Estima(Connection& connection, const ParametrosEstimativa& p) {
    ResultadoEstimativa r;
    Transaction t(connection);
    try {
        t.start();
        // Machines billed by counter at a customer and not read in the month up to the date (nor
        // after it: an estimate goes after the latest reading).
        Statement maquinas(
            t, QStringLiteral(
                   "select e.id_equip, e.cd_equip from cad_equip e where e.id_mod_contrato in (2, 3) "
                   "and e.id_cliente is not null%1 and (e.dt_ativacao is null or e.dt_ativacao <= :data) and "
                   "(e.dt_desativacao is null or e.dt_desativacao > :data) and not exists (select 1 from "
                   "mov_equip_leitura mel "
                   "where mel.id_equip = e.id_equip and mel.dt_leitura > :inicio) "
                   "order by e.cd_equip")
                   .arg(p.idPessoa ? QStringLiteral(" and e.id_cliente = :pessoa") : QString()));
        maquinas.setParam(QStringLiteral("inicio"), p.data.addMonths(-1));
        maquinas.setParam(QStringLiteral("data"), p.data);
        if (p.idPessoa)
            maquinas.setParam(QStringLiteral("pessoa"), p.idPessoa);
        maquinas.execute();
        QList<std::pair<qint64, QString>> lista;
        while (maquinas.fetch())
            lista.append({maquinas.asInt64(0), maquinas.asString(1)});
        maquinas.close();

        // Keys drawn in blocks from the tables' sequences, as the import and the collection draw them.
        ChavesPorTabela chaves(t);
        LeituraRules::Contexto ctx;
        ctx.hoje = p.hoje;
        ctx.novaChave = [&chaves](const QString& tabela) { return chaves.proxima(tabela); };
        LeituraRules regras(t, ctx);
        SemRespostaDialogs dialogos; // nobody answers: the machine is not moved
        const Dialogs::Scope escopo(dialogos);
        for (const auto& [id, codigo] : lista) {
            const LeituraRules::Equipamento e = regras.equipamento(id);
            const LeituraRules::Esperada esp = regras.LeituraEsperada(e, p.data);
            if (!esp.temAnterior || !esp.temTaxa) {
                ++r.recusadas;
                r.linhas << QString::fromUtf8("%1: não estimada: %2")
                                .arg(codigo, esp.temTaxa ? QString::fromUtf8("sem leitura anterior")
                                                         : QString::fromUtf8("sem taxa de produção"));
                continue;
            }
            Leitura l;
            l.ID_EQUIP_LEITURA = ctx.novaChave(QStringLiteral("MOV_EQUIP_LEITURA"));
            l.ID_EQUIP = e.ID_EQUIP;
            l.DT_LEITURA = p.data;
            l.ID_CLIENTE = e.ID_CLIENTE;
            l.ID_END_PESSOA = e.ID_END_PESSOA;
            l.ID_SETOR_PESSOA = e.ID_SETOR_PESSOA;
            l.TP_ORIGEM = QStringLiteral("E");
            const QVariant anterior = esp.analogico ? esp.analogico_ : esp.digital;
            const QVariant estimado = (anterior.isNull() ? 0 : anterior.toLongLong()) + esp.paginas;
            if (esp.analogico)
                l.NO_CONTA_ANALOGICO = estimado;
            else
                l.NO_CONTA_DIGITAL = estimado;
            dialogos.recusa.clear();
            try {
                const LeituraRules::Gravacao g = regras.ValidaGravacao(l, true, &e);
                regras.Grava(l, g);
            } catch (const Abort&) {
                ++r.recusadas;
                r.linhas << QString::fromUtf8("%1: não estimada: %2").arg(codigo, dialogos.recusa);
                continue;
            }
            ++r.estimadas;
            QString linha = QString::fromUtf8("%1: estimada em %2 (+%3 cópias)")
                                .arg(codigo, VerificacaoLeitura::Numero(estimado.toLongLong()),
                                     VerificacaoLeitura::Numero(esp.paginas));
            if (l.ST_REVISAO.toString() == QLatin1String("P"))
                linha += QStringLiteral(", a revisar: ") + l.TX_REVISAO.toString();
            r.linhas << linha;
        }
        t.commit();
    } catch (const DatabaseError& e) {
        r.falha = e.message();
    } catch (const VelmoraError& e) {
        r.falha = e.message();
    }
    if (!r.falha.isEmpty()) {
        try {
            if (t.inTransaction())
                t.rollback();
        } catch (const DatabaseError&) {
        }
        r.estimadas = 0;
    }
    return r;
}

} // namespace RevisaoLeituras
