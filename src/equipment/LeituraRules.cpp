/*
 * Keeps a reading's columns in Leitura, copied to and from a dataset through one table of names
 * and members, and holds the rules that compute, check and store a reading. atualiza derives the
 * produced quantities from the previous reading, sets the considered quantity, the values and the
 * competence, and then lets verifica fill the review columns. ValidaGravacao refuses invalid
 * readings, may ask questions, reserves a new requisition key and returns a Gravacao; Grava then
 * writes the requisition, its service line, the reading and any machine moves as one unit. Impl
 * keeps prepared statements in numbered slots and starts the transaction when first needed.
 */
#include "equipment/LeituraRules.h"

#include "billing/Competencia.h"
#include "data/AdicionaID.h"
#include "dataset/Abort.h"
#include "dataset/DatasetBase.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "equipment/VerificacaoLeitura.h"

#include <map>
#include <optional>

// ---- Leitura ----

const std::vector<Leitura::Coluna>& Leitura::colunas() {
// Each entry pairs the column name text with the member of the same name; the order is also the
// column order of Grava's insert, and the first entry must stay the key, because the update skips
// it and uses it in its where clause.
#define COLUNA(c)                                                                                            \
    { #c, &Leitura::c }
    static const std::vector<Coluna> todas = {
        COLUNA(ID_EQUIP_LEITURA),
        COLUNA(ID_EQUIP),
        COLUNA(DT_LEITURA),
        COLUNA(ID_CLIENTE),
        COLUNA(ID_END_PESSOA),
        COLUNA(ID_SETOR_PESSOA),
        COLUNA(NO_ANTER_DIGITAL),
        COLUNA(NO_CONTA_DIGITAL),
        COLUNA(QT_DIGITAL),
        COLUNA(NO_ANTER_ANALOGICO),
        COLUNA(NO_CONTA_ANALOGICO),
        COLUNA(QT_ANALOGICO),
        COLUNA(DT_LEITURA_ANTERIOR),
        COLUNA(QT_CONSIDERADA),
        COLUNA(ID_REQUISICAO),
        COLUNA(ID_SERVICO_CLI),
        COLUNA(NO_MES_FEC),
        COLUNA(NO_ANO_FEC),
        COLUNA(VL_DENTRO_CM),
        COLUNA(VL_ACIMA_CM),
        COLUNA(PC_DENTRO_CM),
        COLUNA(PC_ACIMA_CM),
        COLUNA(VL_FIXO_MES),
        COLUNA(TP_ORIGEM),
        COLUNA(NO_CONTA_FINAL_ANTERIOR),
        COLUNA(NO_CONTA_INICIAL_NOVO),
        COLUNA(ST_REVISAO),
        COLUNA(TP_ALERTA),
        COLUNA(TX_REVISAO),
        COLUNA(QT_ESPERADA),
        COLUNA(ID_USUARIO_REVISAO),
        COLUNA(DH_REVISAO),
    };
#undef COLUNA
    return todas;
}

// A column the dataset does not have stays null in the Leitura.
Leitura Leitura::de(const DatasetBase& ds) {
    Leitura l;
    for (const Coluna& c : colunas())
        if (const Field* f = ds.findField(QLatin1String(c.nome)))
            l.*c.membro = f->value();
    return l;
}

// Writes only the values that differ and skips absent fields, so fields that did not change fire
// no change handler.
void Leitura::para(DatasetBase& ds) const {
    for (const Coluna& c : colunas())
        if (Field* f = ds.findField(QLatin1String(c.nome)); f && f->value() != this->*c.membro)
            f->setValue(this->*c.membro);
}

// ---- arithmetic ----

namespace LeituraCalculo {

// A lower counter counts as a roll-over at the next power of ten above the previous counter's
// digits. For example, previous 99950 and current 120 give d = -99830; 99950 has 5 digits, so
// volta = 100000 and the result is 170. An empty current counter produces 0.
qint64 QuantidadeProduzida(const QVariant& atual, qint64 anterior) {
    if (atual.isNull())
        return 0;
    const qint64 d = atual.toLongLong() - anterior;
    if (d >= 0)
        return d;
    qint64 volta = 1;
    for (int i = QString::number(anterior).size(); i > 0; --i)
        volta *= 10;
    return d + volta;
}

// The same competence the closing gives the reading's requisition.
std::pair<int, int> Competencia(const QDate& data, int diaFechamento) {
    const ::Competencia c = competenciaDaData(data, diaFechamento);
    return {c.mes, c.ano};
}

bool DiaDiferenteFechamento(const QDate& data, int diaFechamento) {
    // A closing day of 30 means the last day of the month: in a 28-day February the reading should
    // fall on the 28th.
    const int dia = diaFechamento == 30 ? data.daysInMonth() : diaFechamento;
    return data.day() != dia;
}

// The quantity up to the cycle is priced at the inside cost, the rest at the above cost. For
// example, considered 1200, cycle 1000, costs 0.05 and 0.08 give 1000 and 200, valued at 50.00 and
// 16.00; a cycle of 0 puts everything above.
Valores DentroAcima(qint64 considerada, qint64 ciclo, const Decimal& custoDentro, const Decimal& custoAcima) {
    Valores v;
    v.dentro = std::min(ciclo, considerada);
    v.acima = considerada - v.dentro;
    v.valorDentro = (Decimal::fromInt(v.dentro) * custoDentro).rescaled(2);
    v.valorAcima = (Decimal::fromInt(v.acima) * custoAcima).rescaled(2);
    return v;
}

} // namespace LeituraCalculo

// ---- rules over the database ----

namespace {

const QString kAvisoIstema = QStringLiteral("Aviso do istema"); // the system's own caption

// Shows the error and throws Abort, which the dataset chains turn into a refused edit, post or
// delete.
[[noreturn]] void recusa(const QString& texto, const QString& titulo = Dialogs::defaultCaption()) {
    Dialogs::instance().error(texto, titulo);
    throw Abort();
}

// An empty value counts as 0.
qint64 inteiro(const QVariant& v) {
    return v.isNull() ? 0 : v.toLongLong();
}

bool vazioOuZero(const QVariant& v) {
    return v.isNull() || v.toLongLong() == 0;
}

// Both empty counts as equal.
bool iguais(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toLongLong() == b.toLongLong();
}

// The counter a machine bills: the analogue one for type 3; otherwise the digital one, unless the
// reading has only the analogue one.
bool contaAnalogico(int tipo, const QVariant& contaDigital) {
    return tipo == 3 || (tipo != 2 && contaDigital.isNull());
}

// A swap needs both of its counters; one without the other is refused by contadorMenor.
bool temTroca(const Leitura& l) {
    return !l.NO_CONTA_FINAL_ANTERIOR.isNull() && !l.NO_CONTA_INICIAL_NOVO.isNull();
}

// The pages of a swap: the old board's up to its last counter, the new one's from its first.
qint64 producaoTroca(const Leitura& l, const QVariant& atual, qint64 anterior) {
    // Example: previous 5000, old board's last 5300, new board's first 0, current 40 gives 300 +
    // 40 = 340. An old last counter below the previous one adds nothing, unless a roll-over is
    // likely, in which case it is counted as one; the new board's part is never below 0.
    const qint64 final = l.NO_CONTA_FINAL_ANTERIOR.toLongLong();
    const qint64 velha = final >= anterior ? final - anterior
                         : VerificacaoLeitura::ViradaProvavel(anterior)
                             ? LeituraCalculo::QuantidadeProduzida(final, anterior)
                             : 0;
    const qint64 nova =
        atual.isNull() ? 0 : std::max<qint64>(0, atual.toLongLong() - l.NO_CONTA_INICIAL_NOVO.toLongLong());
    return velha + nova;
}

// The column order is the one Impl::equipamento reads by index; each caller appends its own where
// condition.
const char* const kColunasEquip =
    "select id_equip, id_cliente, id_end_pessoa, id_setor_pessoa, id_servico_cli, "
    "id_mod_contrato, qt_producao_mes, vl_dentro_cm, vl_acima_cm, vl_fixo_mes "
    "from cad_equip where ";

} // namespace

struct LeituraRules::Impl {
    Transaction& t;
    Contexto ctx;
    // One slot number per SQL text: st only uses the text the first time a slot is filled, so
    // reusing a number for other SQL would run the first statement.
    std::map<int, std::unique_ptr<Statement>> sts;

    // The user said a lower counter rolled over: it is no longer odd.
    bool viradaConfirmada = false;
    // Read once on the first check and kept for this object's lifetime.
    std::optional<LimitesVerificacao> limites;

    Impl(Transaction& tr, Contexto c) : t(tr), ctx(std::move(c)) {}

    // The latest other reading of the machine before this one's date: digital and analogue
    // counters and date; empty when none. A reading not yet stored has no key: 0 excludes nothing.
    // The date is compared as "+ 0" so that only the machine's own readings are looked at (see taxa).
    QVariantList anterior(const Leitura& l) {
        // Returns the digital counter, the analogue counter and the date, in that order, as the
        // callers index them.
        Statement& s =
            st(20, "select first 1 mel.no_conta_digital, mel.no_conta_analogico, mel.dt_leitura "
                   "from mov_equip_leitura mel where mel.id_equip = :id_equip and "
                   "mel.id_equip_leitura <> :id_equip_leitura and mel.dt_leitura + 0 < :dt_leitura "
                   "order by mel.id_equip desc, mel.dt_leitura desc, mel.id_equip_leitura desc");
        s.setParam(QStringLiteral("id_equip"), l.ID_EQUIP.isNull() ? QVariant(0) : l.ID_EQUIP);
        s.setParam(QStringLiteral("id_equip_leitura"),
                   l.ID_EQUIP_LEITURA.isNull() ? QVariant(0) : l.ID_EQUIP_LEITURA);
        s.setParam(QStringLiteral("dt_leitura"), l.DT_LEITURA);
        return linha(s);
    }

    // Each counter that went down far from where it rolls over (the swapped one aside), described.
    QStringList menores(const Leitura& l, int tipo, qint64 pd, qint64 pa) {
        const bool analogico = contaAnalogico(tipo, l.NO_CONTA_DIGITAL);
        QStringList out;
        const auto olha = [&](const QVariant& atual, qint64 ant, bool ehAnalogico) {
            // Skips an empty counter, one that did not go down, and one whose previous value sits
            // where a roll-over is likely.
            if (atual.isNull() || atual.toLongLong() >= ant || VerificacaoLeitura::ViradaProvavel(ant))
                return;
            // With a swap, the billed counter's drop is checked against the swap's counters by
            // contadorMenor instead.
            if (temTroca(l) && ehAnalogico == analogico)
                return;
            out << QString::fromUtf8("contador %1 %2 após %3, longe da virada em %4")
                       .arg(ehAnalogico ? QString::fromUtf8("analógico") : QStringLiteral("digital"),
                            VerificacaoLeitura::Numero(atual.toLongLong()), VerificacaoLeitura::Numero(ant),
                            VerificacaoLeitura::Numero(VerificacaoLeitura::Capacidade(ant)));
        };
        olha(l.NO_CONTA_DIGITAL, pd, false);
        olha(l.NO_CONTA_ANALOGICO, pa, true);
        return out;
    }

    // The checks against the machine's history, written into the reading's review columns.
    void verifica(Leitura& l, const Equipamento& e, const QVariantList& ant) {
        // A confirmed roll-over skips the drop check below; the flag lives only while the current
        // save is being validated.
        if (!limites)
            limites = LimitesVerificacao::le(t);
        const QDate data = l.DT_LEITURA.toDate();
        const bool analogico = contaAnalogico(e.tipo(), l.NO_CONTA_DIGITAL);
        const qint64 pd = ant.isEmpty() ? 0 : inteiro(ant[0]);
        const qint64 pa = ant.isEmpty() ? 0 : inteiro(ant[1]);
        QString alertas;
        QStringList explicacoes;
        QVariant esperada;
        const QStringList desceu = viradaConfirmada ? QStringList() : menores(l, e.tipo(), pd, pa);
        if (!desceu.isEmpty()) {
            alertas = QStringLiteral("V");
            explicacoes << QString::fromUtf8("Contador menor que a leitura anterior: ") +
                               desceu.join(QStringLiteral("; "));
        } else if (data.isValid() && !(analogico ? l.NO_CONTA_ANALOGICO : l.NO_CONTA_DIGITAL).isNull()) {
            // Nothing to compare before the billed counter is typed.
            const VerificacaoLeitura::Taxa taxaDiaria = taxa(l.ID_EQUIP, l.ID_EQUIP_LEITURA, e, data);

            // The counters of the latest readings, for repeats and estimates in a row.
            const int quantas = std::max(limites->repeticoes, 2);
            // Newest first; the loop below reads at most quantas rows and stops counting estimates
            // at the first row whose origin is not "E".
            Statement& u =
                st(71, "select mel.no_conta_digital, mel.no_conta_analogico, mel.tp_origem "
                       "from mov_equip_leitura mel where mel.id_equip = :id and "
                       "mel.id_equip_leitura <> :leitura and mel.dt_leitura + 0 < :data "
                       "order by mel.id_equip desc, mel.dt_leitura desc, mel.id_equip_leitura desc");
            u.setParam(QStringLiteral("id"), l.ID_EQUIP);
            u.setParam(QStringLiteral("leitura"),
                       l.ID_EQUIP_LEITURA.isNull() ? QVariant(0) : l.ID_EQUIP_LEITURA);
            u.setParam(QStringLiteral("data"), data);
            u.execute();
            QList<QVariant> contadores;
            int estimadasSeguidas = 0;
            bool seguidas = true;
            // For example, origins E, E, D from the newest give estimadasSeguidas = 2.
            while (contadores.size() < quantas && u.fetch()) {
                contadores << u.value(analogico ? 1 : 0);
                seguidas = seguidas && u.value(2).toString() == QLatin1String("E");
                if (seguidas)
                    ++estimadasSeguidas;
            }
            u.close();

            VerificacaoLeitura::Entrada entrada;
            entrada.taxa = taxaDiaria;
            // -1 when there is no previous reading or it has no date.
            entrada.dias = ant.isEmpty() || ant[2].isNull() ? -1 : ant[2].toDate().daysTo(data);
            entrada.produzida = inteiro(analogico ? l.QT_ANALOGICO : l.QT_DIGITAL);
            entrada.contador = analogico ? l.NO_CONTA_ANALOGICO : l.NO_CONTA_DIGITAL;
            entrada.anteriores = contadores;
            const VerificacaoLeitura::Resultado r = VerificacaoLeitura::Verifica(*limites, entrada);
            alertas = r.alertas;
            explicacoes = r.explicacoes;
            esperada = r.esperada;
            // This estimated reading plus two estimated ones just before it make three in a row.
            if (l.TP_ORIGEM.toString() == QLatin1String("E") && estimadasSeguidas >= 2) {
                alertas += u'E';
                explicacoes << QString::fromUtf8(
                    "Terceira leitura estimada seguida: o equipamento precisa ser lido");
            }
        }
        const QVariant texto =
            explicacoes.isEmpty() ? QVariant() : QVariant(explicacoes.join(QStringLiteral("; ")));
        // An accepted reading stays accepted while it says the same.
        const bool aceita = l.ST_REVISAO.toString() == QLatin1String("A") && !alertas.isEmpty() &&
                            l.TX_REVISAO.toString() == texto.toString();
        l.TP_ALERTA = alertas.isEmpty() ? QVariant() : QVariant(alertas);
        l.TX_REVISAO = texto;
        l.QT_ESPERADA = esperada;
        // When the reading is not kept as accepted, any alert holds it as "P" for review, no alert
        // clears the status, and the earlier reviewer and review time are cleared.
        if (!aceita) {
            l.ST_REVISAO = alertas.isEmpty() ? QVariant() : QVariant(QStringLiteral("P"));
            l.ID_USUARIO_REVISAO = QVariant();
            l.DH_REVISAO = QVariant();
        }
    }

    // The machine's daily rate before `data`: its closed readings of the last 90 days, those held
    // for review aside; else its monthly cycle. The dates are compared as "+ 0" here and in the
    // repeat query: with index statistics that lag behind the table the optimizer would otherwise
    // range over every machine's readings by date instead of this machine's few.
    VerificacaoLeitura::Taxa taxa(const QVariant& idEquip, const QVariant& idLeitura, const Equipamento& e,
                                  const QDate& data) {
        {
            // Leaves out readings held for review and readings whose requisition is still open (it
            // has no summary yet); readings without a requisition are counted.
            Statement& h =
                st(70, "select mel.dt_leitura, mel.no_conta_digital, mel.qt_digital, mel.qt_analogico "
                       "from mov_equip_leitura mel left join mov_requisicao r on r.id_requisicao = "
                       "mel.id_requisicao where mel.id_equip = :id and mel.dt_leitura + 0 >= :desde and "
                       "mel.dt_leitura + 0 < :data and mel.id_equip_leitura <> :leitura and "
                       "(mel.st_revisao is null or mel.st_revisao <> 'P') and "
                       "(mel.id_requisicao is null or r.id_resumo_req is not null) "
                       "order by mel.id_equip, mel.dt_leitura");
            h.setParam(QStringLiteral("id"), idEquip);
            h.setParam(QStringLiteral("desde"), data.addDays(-90));
            h.setParam(QStringLiteral("data"), data);
            h.setParam(QStringLiteral("leitura"), idLeitura.isNull() ? QVariant(0) : idLeitura);
            if (!t.inTransaction())
                t.start();
            h.execute();
            QList<VerificacaoLeitura::Ponto> historico;
            while (h.fetch()) {
                const bool a = contaAnalogico(e.tipo(), h.value(1));
                // Each row takes the produced quantity of the counter that the machine bills,
                // judged by that row's own digital counter.
                historico.append({h.value(0).toDate(), inteiro(h.value(a ? 3 : 2))});
            }
            h.close();
            return VerificacaoLeitura::TaxaDiaria(historico, e.ciclo);
        }
    }

    // The statement of slot `n`, prepared on first use.
    Statement& st(int n, const char* sql) {
        // The lookup creates an empty slot, which is filled and prepared only once.
        auto& s = sts[n];
        if (!s) {
            s = std::make_unique<Statement>(t, QString::fromUtf8(sql));
            s->prepare();
        }
        return *s;
    }
    // The context's clock, when set, replaces the workstation's date.
    QDate hoje() const { return ctx.hoje ? ctx.hoje() : QDate::currentDate(); }
    qint64 chave(const QString& tabela, const QString& coluna) {
        if (!t.inTransaction())
            t.start();
        // The context's key source, when set, replaces AdicionaID for every key.
        return ctx.novaChave ? ctx.novaChave(tabela) : AdicionaID(t, tabela, coluna);
    }
    // One select row as values; empty when none.
    QVariantList linha(Statement& s) {
        if (!t.inTransaction())
            t.start();
        s.execute();
        QVariantList v;
        if (s.fetch())
            for (int i = 0; i < s.columnCount(); ++i)
                v << s.value(i);
        s.close();
        return v;
    }
    void executa(Statement& s) {
        if (!t.inTransaction())
            t.start();
        s.execute();
    }

    // existe stays false, and the other members keep their defaults, when no machine matches.
    Equipamento equipamento(Statement& s) {
        const QVariantList v = linha(s);
        Equipamento e;
        if (v.isEmpty())
            return e;
        e.existe = true;
        e.ID_EQUIP = v[0];
        e.ID_CLIENTE = v[1];
        e.ID_END_PESSOA = v[2];
        e.ID_SETOR_PESSOA = v[3];
        e.ID_SERVICO_CLI = v[4];
        e.ID_MOD_CONTRATO = v[5];
        e.ciclo = inteiro(v[6]);
        e.custoDentro = Decimal::fromVariant(v[7]);
        e.custoAcima = Decimal::fromVariant(v[8]);
        e.fixoMes = Decimal::fromVariant(v[9]);
        return e;
    }

    // 0 when there is no customer or no such row; ValidaGravacao only warns about the day when
    // this is above 0.
    int diaFechamento(const QVariant& cliente) {
        if (cliente.isNull())
            return 0;
        Statement& s = st(1, "select no_dia_fecha from cad_pessoa where id_pessoa = :id");
        s.setParam(QStringLiteral("id"), cliente);
        const QVariantList v = linha(s);
        return v.isEmpty() ? 0 : static_cast<int>(inteiro(v[0]));
    }

    // The requisition's state: absent, open or closed.
    enum class Situacao { Ausente, Aberta, Fechada };
    // A requisition id with no row also counts as absent.
    Situacao situacao(const QVariant& requisicao) {
        if (requisicao.isNull())
            return Situacao::Ausente;
        Statement& s = st(2, "select id_resumo_req from mov_requisicao where id_requisicao = :id");
        s.setParam(QStringLiteral("id"), requisicao);
        const QVariantList v = linha(s);
        return v.isEmpty() ? Situacao::Ausente : v[0].isNull() ? Situacao::Aberta : Situacao::Fechada;
    }

    // Deletes an open requisition (its lines go with it); refuses a closed one.
    void apagaRequisicao(const QVariant& requisicao) {
        if (requisicao.isNull())
            return;
        // Only an open requisition is deleted; when none is deleted, a closed one refuses, and a
        // missing one passes.
        Statement& s =
            st(3, "delete from mov_requisicao where id_requisicao = :id and id_resumo_req is null");
        s.setParam(QStringLiteral("id"), requisicao);
        executa(s);
        if (s.rowsAffected() == 0 && situacao(requisicao) == Situacao::Fechada)
            recusa(mensagemFechada(), kAvisoIstema);
    }

    // Runs `f` as all or nothing inside the caller's transaction.
    template <typename F> void unidade(F f) {
        if (!t.inTransaction())
            t.start();
        // Without savepoints, f runs directly and nothing it did is undone here when it throws.
        if (!ctx.savepoint) {
            f();
            return;
        }
        // Never nested: one name serves, and the statements are prepared once.
        st(60, "SAVEPOINT VELMORA_LEITURA").execute();
        try {
            f();
        } catch (...) {
            try {
                // Undoes only what f did since the savepoint, and leaves earlier work in the
                // transaction.
                st(61, "ROLLBACK TO SAVEPOINT VELMORA_LEITURA").execute();
            } catch (...) {
                // The original error is the one worth reporting.
            }
            throw;
        }
        st(62, "RELEASE SAVEPOINT VELMORA_LEITURA").execute();
    }
};

LeituraRules::LeituraRules(Transaction& transaction) : LeituraRules(transaction, Contexto()) {}

LeituraRules::LeituraRules(Transaction& transaction, Contexto contexto)
    : d(std::make_unique<Impl>(transaction, std::move(contexto))) {}

LeituraRules::~LeituraRules() = default;

QString LeituraRules::mensagemFechada() {
    return QString::fromUtf8(
        "Este lançamento não pode ser alterado nem excluido pois já foi feito o fechamento deste período");
}

// An empty id gives an Equipamento with existe false, without querying.
LeituraRules::Equipamento LeituraRules::equipamento(const QVariant& idEquip) {
    if (idEquip.isNull())
        return {};
    Statement& s = d->st(10, (QByteArray(kColunasEquip) + "id_equip = :id").constData());
    s.setParam(QStringLiteral("id"), idEquip);
    return d->equipamento(s);
}

LeituraRules::Equipamento LeituraRules::equipamentoPorCodigo(const QString& cdEquip) {
    Statement& s = d->st(11, (QByteArray(kColunasEquip) + "cd_equip = :cd").constData());
    s.setParam(QStringLiteral("cd"), cdEquip);
    return d->equipamento(s);
}

// The reading built here has no key, so no stored reading is excluded; the expected pages are
// filled only when there is both a previous reading and a rate.
LeituraRules::Esperada LeituraRules::LeituraEsperada(const Equipamento& e, const QDate& data) {
    Esperada r;
    Leitura l;
    l.ID_EQUIP = e.ID_EQUIP;
    l.DT_LEITURA = data;
    const QVariantList ant = d->anterior(l);
    r.temAnterior = !ant.isEmpty();
    if (r.temAnterior) {
        r.digital = ant[0];
        r.analogico_ = ant[1];
        r.dataAnterior = ant[2].toDate();
    }
    r.analogico = contaAnalogico(e.tipo(), r.digital);
    const VerificacaoLeitura::Taxa t = d->taxa(e.ID_EQUIP, QVariant(), e, data);
    r.temTaxa = t.existe();
    if (r.temAnterior && r.temTaxa)
        r.paginas = t.emDias(r.dataAnterior.daysTo(data));
    return r;
}

bool LeituraRules::AtualizaQuantidades(Leitura& l) {
    // The machine and the customer's closing day are read fresh from the database on each call.
    return atualiza(l, equipamento(l.ID_EQUIP), d->diaFechamento(l.ID_CLIENTE));
}

bool LeituraRules::atualiza(Leitura& l, const Equipamento& e, int diaFechamento) {
    // The produced quantities as they stood before this call are kept below, to tell whether the
    // considered quantity still follows them.
    const QVariantList anterior = d->anterior(l);
    // The produced quantity the considered one was last set from.
    const QVariant digitalAntes = l.QT_DIGITAL;
    const QVariant analogicoAntes = l.QT_ANALOGICO;
    const qint64 pd = anterior.isEmpty() ? 0 : inteiro(anterior[0]);
    const qint64 pa = anterior.isEmpty() ? 0 : inteiro(anterior[1]);

    l.QT_DIGITAL = LeituraCalculo::QuantidadeProduzida(l.NO_CONTA_DIGITAL, pd);
    l.NO_ANTER_DIGITAL = pd;
    l.QT_ANALOGICO = LeituraCalculo::QuantidadeProduzida(l.NO_CONTA_ANALOGICO, pa);
    l.NO_ANTER_ANALOGICO = pa;
    // A swap replaces the produced quantity of the billed counter only; the other counter keeps
    // its plain difference.
    if (temTroca(l)) {
        if (contaAnalogico(e.tipo(), l.NO_CONTA_DIGITAL))
            l.QT_ANALOGICO = producaoTroca(l, l.NO_CONTA_ANALOGICO, pa);
        else
            l.QT_DIGITAL = producaoTroca(l, l.NO_CONTA_DIGITAL, pd);
    }
    // Without a machine only the counters are computed, and nothing is asked or checked.
    if (l.ID_EQUIP.isNull())
        return true;
    // Without a previous reading there is no previous date either (an edit may have lost it).
    l.DT_LEITURA_ANTERIOR = anterior.isEmpty() ? QVariant() : anterior[2];

    // Types 2 and 3 bill the digital or the analogue counter; any other type uses the considered
    // quantity itself, so it never differs and is never asked about (an empty one becomes 0).
    const qint64 produzida = e.tipo() == 2   ? l.QT_DIGITAL.toLongLong()
                             : e.tipo() == 3 ? l.QT_ANALOGICO.toLongLong()
                                             : inteiro(l.QT_CONSIDERADA);
    const QVariant seguia = e.tipo() == 2 ? digitalAntes : e.tipo() == 3 ? analogicoAntes : QVariant();
    bool manteve = false;
    // A considered quantity that still is the produced one follows it without a question: only one
    // the user typed is worth asking about.
    if (l.QT_CONSIDERADA.isNull() || (!seguia.isNull() && iguais(l.QT_CONSIDERADA, seguia))) {
        l.QT_CONSIDERADA = produzida;
    } else if (l.QT_CONSIDERADA.toLongLong() != produzida) {
        // Example, type 2: previous produced 300 and considered 300, a new counter giving 350
        // moves the considered quantity to 350 silently; a typed 280 brings this question.
        // Answering no keeps 280 and makes atualiza return false.
        if (Dialogs::instance().question(
                QString::fromUtf8("A Quantidade Considerada não confere com a Quantidade Produzida.\n"
                                  "Deseja atualizar a Quantidade Considerada ?")))
            l.QT_CONSIDERADA = produzida;
        else
            manteve = true;
    }

    const LeituraCalculo::Valores v =
        LeituraCalculo::DentroAcima(l.QT_CONSIDERADA.toLongLong(), e.ciclo, e.custoDentro, e.custoAcima);
    // Unit costs are stored at 8 decimals, the computed values and the fixed monthly value at 2.
    l.VL_DENTRO_CM = QVariant::fromValue(e.custoDentro.rescaled(8));
    l.VL_ACIMA_CM = QVariant::fromValue(e.custoAcima.rescaled(8));
    l.PC_DENTRO_CM = QVariant::fromValue(v.valorDentro);
    l.PC_ACIMA_CM = QVariant::fromValue(v.valorAcima);
    l.VL_FIXO_MES = QVariant::fromValue(e.fixoMes.rescaled(2));
    // Without a date the competence columns keep what they had.
    if (!l.DT_LEITURA.isNull()) {
        const auto [mes, ano] = LeituraCalculo::Competencia(l.DT_LEITURA.toDate(), diaFechamento);
        l.NO_MES_FEC = mes;
        l.NO_ANO_FEC = ano;
    }
    // Checked against the same previous reading the quantities were computed from.
    d->verifica(l, e, anterior);
    return !manteve;
}

// The order matters: the day warning, then the refusals, then the drop check, the computation, the
// requisition key and finally the questions about moving the machine. lido lets a caller pass a
// machine it has already read.
LeituraRules::Gravacao LeituraRules::ValidaGravacao(Leitura& l, bool nova, const Equipamento* lido) {
    Dialogs& dialogs = Dialogs::instance();
    const QDate data = l.DT_LEITURA.toDate();
    const QDate hoje = d->hoje();
    const int fecha = d->diaFechamento(l.ID_CLIENTE);
    if (data.isValid()) {
        // Only a warning: a reading off the closing day is still saved.
        if (fecha > 0 && LeituraCalculo::DiaDiferenteFechamento(data, fecha))
            dialogs.warning(
                QString::fromUtf8("O dia da leitura está diferente do dia do fechamento do cliente !"));
    }
    if (l.ID_EQUIP.isNull())
        recusa(QStringLiteral("Selecione o Equipamento."));
    const Equipamento e = lido ? *lido : equipamento(l.ID_EQUIP);
    if (!e.existe)
        recusa(QStringLiteral("Selecione o Equipamento."));
    if (e.ID_SERVICO_CLI.isNull())
        recusa(QString::fromUtf8("O equipamento informado não possui serviço."));
    if (!data.isValid())
        recusa(QString::fromUtf8("Data da Leitura inválida."));
    // A reading dated after today, by the context's clock when set, is refused.
    if (data > hoje)
        recusa(QString::fromUtf8("Data da Leitura inválida."));
    if (l.NO_CONTA_ANALOGICO.isNull() && l.NO_CONTA_DIGITAL.isNull())
        recusa(QString::fromUtf8("O campo Leitura Atual é obrigatório."));
    if (inteiro(l.NO_CONTA_ANALOGICO) < 0 || inteiro(l.NO_CONTA_DIGITAL) < 0)
        recusa(QString::fromUtf8("A Leitura Atual não pode ser negativa."));
    if (e.geraRequisicao()) {
        // The requisition is the customer's: without one no billing ever finds it, and a site,
        // sector or service of another customer would bill the wrong one.
        if (vazioOuZero(l.ID_CLIENTE))
            recusa(QString::fromUtf8("Para este equipamento, o campo Cliente é obrigatório."));
        if (vazioOuZero(l.ID_END_PESSOA))
            recusa(QString::fromUtf8("Para este equipamento, o campo Sede é obrigatório."));
        if (vazioOuZero(l.ID_SETOR_PESSOA))
            recusa(QString::fromUtf8("Para este equipamento, o campo Setor é obrigatório."));
        // Reads the owners of the site, the sector and the machine's service in one row; a missing
        // row yields null, which never equals a customer that is already known to be non-zero.
        Statement& s = d->st(30, "select (select id_pessoa from cad_end_pessoa where id_end_pessoa = :sede), "
                                 "(select id_pessoa from cad_setor_pessoa where id_setor_pessoa = :setor), "
                                 "(select id_cliente from cad_servico_cli where id_servico_cli = :servico) "
                                 "from rdb$database");
        s.setParam(QStringLiteral("sede"), l.ID_END_PESSOA);
        s.setParam(QStringLiteral("setor"), l.ID_SETOR_PESSOA);
        s.setParam(QStringLiteral("servico"), e.ID_SERVICO_CLI);
        const QVariantList donos = d->linha(s);
        if (!iguais(donos.value(0), l.ID_CLIENTE))
            recusa(QString::fromUtf8("A sede informada não pertence ao cliente informado."));
        if (!iguais(donos.value(1), l.ID_CLIENTE))
            recusa(QString::fromUtf8("O setor informado não pertence ao cliente informado."));
        if (!iguais(donos.value(2), l.ID_CLIENTE))
            recusa(QString::fromUtf8("O serviço do equipamento não pertence ao cliente informado."));
    }
    // Only a new reading is compared with the machine's latest date; an edit keeps its place in
    // the history.
    if (nova) {
        // Production up to the latest reading is already billed; one dated on or before it would be
        // billed twice.
        Statement& s = d->st(31, "select first 1 dt_leitura from mov_equip_leitura where id_equip = :id "
                                 "order by id_equip desc, dt_leitura desc");
        s.setParam(QStringLiteral("id"), l.ID_EQUIP);
        const QVariantList ultima = d->linha(s);
        if (!ultima.isEmpty() && !ultima[0].isNull() && data <= ultima[0].toDate())
            recusa(QString::fromUtf8(
                "A Data da Leitura é inválida pois já existe um lançamento com data igual ou posterior."));
    }
    // Only a notice for a date more than 60 days back; the save goes on.
    if (data < hoje.addDays(-60))
        dialogs.information(QStringLiteral("Verifique a Data da Leitura."));

    // Set before the drop check, since only origin "D" may answer the roll-over question
    // interactively.
    if (l.TP_ORIGEM.isNull())
        l.TP_ORIGEM = QStringLiteral("D");
    contadorMenor(l, e);
    // Clears the roll-over confirmation however this method ends, by return or by exception, so
    // one answer serves only this save.
    struct Esquece {
        bool& b;
        ~Esquece() { b = false; }
    } esquece{d->viradaConfirmada};
    atualiza(l, e, fecha);
    l.ID_SERVICO_CLI = e.ID_SERVICO_CLI;

    Gravacao g;
    g.nova = nova;
    // The old requisition is deleted by Grava before the new one is written.
    if (!nova)
        g.requisicaoAntiga = l.ID_REQUISICAO;
    // Each save of a machine that generates requisitions reserves a fresh requisition key; any
    // other machine's reading has none.
    l.ID_REQUISICAO =
        e.geraRequisicao()
            ? QVariant(d->chave(QStringLiteral("MOV_REQUISICAO"), QStringLiteral("ID_REQUISICAO")))
            : QVariant();

    // Asked only when the values differ (both empty counts as equal), with No as the default
    // answer.
    const auto pergunta = [&](const QVariant& informado, const QVariant& cadastro, const char* texto) {
        return !iguais(informado, cadastro) &&
               dialogs.question(QString::fromUtf8(texto), Dialogs::defaultCaption(), Dialogs::Button::No);
    };
    g.moveCliente = pergunta(l.ID_CLIENTE, e.ID_CLIENTE,
                             "O cliente informado é diferente da tabela de equipamentos. Deseja atualizar "
                             "para esse novo cliente ?");
    g.moveSede = pergunta(l.ID_END_PESSOA, e.ID_END_PESSOA,
                          "A sede informada é diferente da tabela de equipamentos. Deseja atualizar para "
                          "essa nova sede ?");
    g.moveSetor = pergunta(l.ID_SETOR_PESSOA, e.ID_SETOR_PESSOA,
                           "O setor informado é diferente da tabela de equipamentos. Deseja atualizar para "
                           "esse novo setor ?");
    return g;
}

QString LeituraRules::perguntaContadorMenor() {
    return QStringLiteral("Contador menor que a leitura anterior: virada do contador ou troca de contador?");
}

void LeituraRules::contadorMenor(Leitura& l, const Equipamento& e) {
    // A swap needs both counters or neither.
    const bool final = !l.NO_CONTA_FINAL_ANTERIOR.isNull(), inicial = !l.NO_CONTA_INICIAL_NOVO.isNull();
    if (final != inicial)
        recusa(QString::fromUtf8("Troca de contador: informe o contador final anterior e o contador inicial "
                                 "novo."));
    const QVariantList ant = d->anterior(l);
    const qint64 pd = ant.isEmpty() ? 0 : inteiro(ant[0]);
    const qint64 pa = ant.isEmpty() ? 0 : inteiro(ant[1]);
    if (temTroca(l)) {
        const bool analogico = contaAnalogico(e.tipo(), l.NO_CONTA_DIGITAL);
        const qint64 anterior = analogico ? pa : pd;
        const QVariant atual = analogico ? l.NO_CONTA_ANALOGICO : l.NO_CONTA_DIGITAL;
        const qint64 ultimo = l.NO_CONTA_FINAL_ANTERIOR.toLongLong();
        const qint64 primeiro = l.NO_CONTA_INICIAL_NOVO.toLongLong();
        if (ultimo < 0 || primeiro < 0)
            recusa(QString::fromUtf8("Troca de contador: os contadores não podem ser negativos."));
        // Example: previous 5000 and old last 4800 are refused unless a roll-over from 5000 is
        // likely.
        if (ultimo < anterior && !VerificacaoLeitura::ViradaProvavel(anterior))
            recusa(
                QString::fromUtf8("Troca de contador: o contador final anterior (%1) é menor que a leitura "
                                  "anterior (%2).")
                    .arg(VerificacaoLeitura::Numero(ultimo), VerificacaoLeitura::Numero(anterior)));
        if (atual.isNull() || atual.toLongLong() < primeiro)
            recusa(
                QString::fromUtf8("Troca de contador: a leitura atual (%1) é menor que o contador inicial "
                                  "novo (%2).")
                    .arg(VerificacaoLeitura::Numero(inteiro(atual)), VerificacaoLeitura::Numero(primeiro)));
    }
    const QStringList desceu = d->menores(l, e.tipo(), pd, pa);
    if (desceu.isEmpty())
        return;
    const QString detalhe = desceu.join(QStringLiteral("; "));
    // Only a reading typed by the user with a handler in the context may answer; any other
    // reading, such as an imported one, is refused with the detail.
    const bool interativo = d->ctx.contadorMenor && l.TP_ORIGEM.toString() == QLatin1String("D");
    if (!interativo)
        recusa(perguntaContadorMenor() + QStringLiteral(" (") + detalhe + QStringLiteral(")"));
    using R = Contexto::RespostaContadorMenor;
    // A roll-over answer lets the save go on, without flagging the drop; a swap answer or a cancel
    // stops the save.
    switch (d->ctx.contadorMenor(perguntaContadorMenor(), detalhe)) {
    case R::Virada:
        d->viradaConfirmada = true;
        return;
    case R::Troca: // the form opens the swap's two counters for the user to fill
    case R::Cancelar:
        throw Abort();
    }
}

void LeituraRules::Grava(const Leitura& l, const Gravacao& g) {
    d->unidade([&] {
        // The old requisition goes first; a closed one refuses, and with savepoints the whole unit
        // is undone.
        d->apagaRequisicao(g.requisicaoAntiga);
        if (!l.ID_REQUISICAO.isNull()) {
            Statement& cab = d->st(40, "insert into mov_requisicao (id_requisicao, id_pessoa, id_end_pessoa, "
                                       "id_setor_pessoa, dt_requisicao) values (:id, :pessoa, :sede, :setor, "
                                       ":data)");
            cab.setParam(QStringLiteral("id"), l.ID_REQUISICAO);
            cab.setParam(QStringLiteral("pessoa"), l.ID_CLIENTE);
            cab.setParam(QStringLiteral("sede"), l.ID_END_PESSOA);
            cab.setParam(QStringLiteral("setor"), l.ID_SETOR_PESSOA);
            cab.setParam(QStringLiteral("data"), l.DT_LEITURA);
            d->executa(cab);
            Statement& serv = d->st(41, "insert into mov_requisicao_serv (id_requisicao_serv, id_requisicao, "
                                        "id_servico_cli, qt_servico) values (:chave, :id, :servico, :qt)");
            // The service line's key is taken on each save.
            serv.setParam(QStringLiteral("chave"), d->chave(QStringLiteral("MOV_REQUISICAO_SERV"),
                                                            QStringLiteral("ID_REQUISICAO_SERV")));
            serv.setParam(QStringLiteral("id"), l.ID_REQUISICAO);
            serv.setParam(QStringLiteral("servico"), l.ID_SERVICO_CLI);
            // The considered quantity is stored as the requisition's quantity with 2 decimals; an
            // empty one is 0.
            serv.setParam(QStringLiteral("qt"),
                          QVariant::fromValue(Decimal::fromInt(inteiro(l.QT_CONSIDERADA)).rescaled(2)));
            d->executa(serv);
        }

        QStringList nomes;
        for (const Leitura::Coluna& c : Leitura::colunas())
            nomes << QLatin1String(c.nome);
        Statement* linha;
        if (g.nova) {
            // Built once per process from colunas(), which is fixed, so the text always matches
            // slot 42.
            static const QByteArray ins =
                QStringLiteral("insert into mov_equip_leitura (%1) values (:%2)")
                    .arg(nomes.join(QStringLiteral(", ")), nomes.join(QStringLiteral(", :")))
                    .toUtf8();
            linha = &d->st(42, ins.constData());
        } else {
            QStringList sets;
            // Every column but the first, the key, which the where clause uses.
            for (const QString& n : nomes.mid(1))
                sets << n + QStringLiteral(" = :") + n;
            static const QByteArray upd =
                (QStringLiteral("update mov_equip_leitura set ") + sets.join(QStringLiteral(", ")) +
                 QStringLiteral(" where ID_EQUIP_LEITURA = :ID_EQUIP_LEITURA"))
                    .toUtf8();
            linha = &d->st(43, upd.constData());
        }
        for (const Leitura::Coluna& c : Leitura::colunas())
            linha->setParam(QLatin1String(c.nome), l.*c.membro);
        // An empty origin is stored as "D", the same default ValidaGravacao gives.
        if (l.TP_ORIGEM.isNull())
            linha->setParam(QStringLiteral("TP_ORIGEM"), QStringLiteral("D"));
        d->executa(*linha);
        // An update that finds no row means the reading is gone; the refusal also undoes the
        // requisition written above.
        if (linha->rowsAffected() == 0)
            recusa(QString::fromUtf8("Este registro foi excluído por outro usuário."));

        // The machine now stands where the reading says, when the user said so.
        const struct {
            bool move;
            int slot;
            const char* sql;
            const QVariant& valor;
        } movimentos[] = {
            {g.moveCliente, 44, "update cad_equip set id_cliente = :valor where id_equip = :id",
             l.ID_CLIENTE},
            {g.moveSede, 45, "update cad_equip set id_end_pessoa = :valor where id_equip = :id",
             l.ID_END_PESSOA},
            {g.moveSetor, 46, "update cad_equip set id_setor_pessoa = :valor where id_equip = :id",
             l.ID_SETOR_PESSOA},
        };
        // Only the register values the user agreed to change are updated, each with its own slot.
        for (const auto& m : movimentos) {
            if (!m.move)
                continue;
            Statement& s = d->st(m.slot, m.sql);
            s.setParam(QStringLiteral("valor"), m.valor);
            s.setParam(QStringLiteral("id"), l.ID_EQUIP);
            d->executa(s);
        }
    });
}

void LeituraRules::VerificaFechada(const Leitura& l) {
    if (d->situacao(l.ID_REQUISICAO) == Impl::Situacao::Fechada)
        recusa(mensagemFechada(), kAvisoIstema);
}

// Checks for a closed requisition, warns when later readings of the machine exist, then deletes
// the reading and its open requisition together.
void LeituraRules::Exclui(const Leitura& l) {
    VerificaFechada(l);
    if (!l.ID_EQUIP.isNull() && !l.DT_LEITURA.isNull()) {
        Statement& s =
            d->st(50, "select first 1 id_equip_leitura from mov_equip_leitura where id_equip = :id "
                      "and dt_leitura > :data");
        s.setParam(QStringLiteral("id"), l.ID_EQUIP);
        s.setParam(QStringLiteral("data"), l.DT_LEITURA);
        // Only a warning: later readings keep quantities computed against the one being deleted,
        // and the delete goes on.
        if (!d->linha(s).isEmpty())
            Dialogs::instance().warning(QString::fromUtf8("Existem leituras deste equipamento com datas "
                                                          "posteriores. \nAtualize as suas quantidades "
                                                          "produzidas."));
    }
    d->unidade([&] {
        Statement& s = d->st(51, "delete from mov_equip_leitura where id_equip_leitura = :id");
        s.setParam(QStringLiteral("id"), l.ID_EQUIP_LEITURA);
        d->executa(s);
        d->apagaRequisicao(l.ID_REQUISICAO);
    });
}
