/*
 * Builds a customer's reading statement for one service and one of our firms, between two
 * statement months. carrega reads, in order, the customer, the service's franchise and prices, the
 * firm, the program parameters and the fixed fees; it then groups the readings into competences
 * and attaches the billing rows of those competences. A last pass splits each competence's copies
 * into normal, excess and complementary parts, monthly or against an annual contract, and prices
 * them. LeitorDemonstrativo keeps its prepared statements in Consultas, so one reader can load
 * many statements in a row, while carregaDemonstrativo makes a reader for a single load.
 */
#include "reports/DemonstrativoLeitura.h"

#include "billing/Competencia.h"
#include "dataset/DisplayFormat.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/VelmoraError.h"

#include <algorithm>
#include <map>

namespace {

// The month of a statement month text; invalid when the text is not "MM/YYYY" of a real month.
Competencia mesDoTexto(const QString& mesAno) {
    // "01/" is put in front so "03/2024" parses as 1 March 2024; "13/2024" does not parse and
    // gives a default Competencia.
    const QDate d = QDate::fromString(QStringLiteral("01/") + mesAno.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? Competencia{d.month(), d.year()} : Competencia{};
}

QString texto(const Statement& st, int i) {
    // SQL nulls become empty text and values are trimmed, so padded fixed-width columns compare
    // cleanly.
    return st.isNull(i) ? QString() : st.asString(i).trimmed();
}

qint64 inteiro(const Statement& st, int i) {
    return st.isNull(i) ? 0 : st.asInt64(i);
}

Decimal decimal(const Statement& st, int i) {
    return st.isNull(i) ? Decimal() : st.asDecimal(i);
}

std::optional<Decimal> percentual(qint64 parte, qint64 todo) {
    if (todo == 0)
        return std::nullopt;
    // Part of the whole as a percentage to four decimals: 90 of 360 gives 25.0000. A zero whole
    // gives no value instead of a division by zero.
    return Decimal::fromInt(parte * 100).divided(Decimal::fromInt(todo), 4);
}

} // namespace

QDate diaInicialDemonstrativo(const QString& mesAno, int diaFecha) {
    const Competencia mes = mesDoTexto(mesAno);
    if (!mes.valida())
        return {};
    // With an effective closing day of 30 the statement starts on the first of its own month;
    // otherwise it starts with the period of the competence before.
    if (diaFechamentoEfetivo(diaFecha) == 30)
        return QDate(mes.ano, mes.mes, 1);
    return periodoDaCompetencia(mes.anterior(), diaFecha).inicial;
}

QDate diaFinalDemonstrativo(const QString& mesAno, int diaFecha) {
    const Competencia mes = mesDoTexto(mesAno);
    if (!mes.valida())
        return {};
    // The end follows the same rule as the start: the month's own period with closing day 30, the
    // previous competence's period otherwise.
    if (diaFechamentoEfetivo(diaFecha) == 30)
        return periodoDaCompetencia(mes, diaFecha).final;
    return periodoDaCompetencia(mes.anterior(), diaFecha).final;
}

QString CompetenciaDemonstrativo::textoCompetencia() const {
    return Competencia{mes, ano}.texto();
}

bool CompetenciaDemonstrativo::divergente() const {
    // Only a competence billed by this firm can diverge; one billed by another firm has
    // faturadaPor set and is left out.
    return faturada && faturadaPor.isEmpty() && subTotal != totalFaturado;
}

Decimal valorNotaFiscal(const CompetenciaDemonstrativo& c) {
    // The note's value is the competence's grand total, which already uses the billed total when
    // the competence was billed.
    return c.totalGeral;
}

QStringList divergenciasFaturamento(const Demonstrativo& d) {
    QStringList l;
    // One message for each diverging competence, in the order of the competences.
    for (const CompetenciaDemonstrativo& c : d.competencias)
        if (c.divergente())
            l << QStringLiteral("Competência %1: o subtotal das leituras (%2) difere do total faturado (%3); "
                                "o demonstrativo e a nota fiscal usam o total faturado.")
                     .arg(c.textoCompetencia(),
                          displayformat::formatNumber(c.subTotal, QStringLiteral("###,##0.00")),
                          displayformat::formatNumber(c.totalFaturado, QStringLiteral("###,##0.00")));
    return l;
}

QString Demonstrativo::textoPeriodo() const {
    return periodo.inicial.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" até ") +
           periodo.final.toString(QStringLiteral("dd/MM/yyyy"));
}

DivisaoFranquia divideFranquiaMensal(qint64 considerada, qint64 franquia) {
    // Count below the franchise: the whole count is normal and the shortfall is complementary; 800
    // against 1000 gives 800, 0, 200.
    if (franquia > considerada)
        return {considerada, 0, franquia - considerada};
    // No franchise, or a count that meets it exactly, leaves the whole count normal.
    if (franquia <= 0 || franquia == considerada)
        return {considerada, 0, 0};
    // Count above the franchise: the franchise is normal and the rest excess; 1500 against 1000
    // gives 1000, 500, 0.
    return {franquia, considerada - franquia, 0};
}

DivisaoFranquia divideFranquiaAnual(qint64 doMes, qint64 acumulada, qint64 contratada) {
    // The contract's franchise is not yet used up by the copies accumulated up to this month, so
    // the whole month is normal.
    if (contratada > acumulada)
        return {doMes, 0, 0};
    const qint64 antes = acumulada - doMes;
    if (contratada >= antes)
        return {contratada - antes, doMes - (contratada - antes), 0};
    // The franchise was used up before this month, so every copy of the month is excess.
    return {0, doMes, 0};
}

// The statements of one statement, prepared at their first use and reused for every customer after.
struct LeitorDemonstrativo::Consultas {
    // Declared first, so it is bound before empresaDoFaturamento, whose initializer below uses it.
    Transaction& m_tr;
    // Every statement is prepared here once; carrega only sets parameters, executes, fetches and
    // closes them.
    explicit Consultas(Transaction& tr)
        : m_tr(tr),
          cliente(tr,
                  QStringLiteral("select pe.cd_pessoa, pe.nm_pesquisa, pe.ds_vencto_fatura, pe.tp_contrato, "
                                 "pe.no_dia_fecha, pe.vl_locacao_soft, pe.dt_ini_contrato, "
                                 "pe.dt_fim_contrato from cad_pessoa pe where pe.id_pessoa = :id")),
          servico(
              tr,
              QStringLiteral(
                  "select nm_servico, qt_franquia, pc_normal, pc_excedente, cd_servico from cad_servico_cli "
                  "where id_servico_cli = :s and id_cliente = :c")),
          empresa(tr, QStringLiteral("select nm_pesquisa, cd_pessoa from cad_pessoa where id_pessoa = :id")),
          parametro(tr, QStringLiteral("select first 1 nm_empresa, logo_empresa from tab_parametro")),
          fixos(tr,
                QStringLiteral(
                    "select setor.nm_setor, equip.cd_equip, equip.no_serie, equip.nm_modelo, "
                    "equip.vl_fixo_mes from cad_equip equip "
                    "left join cad_setor_pessoa setor on (equip.id_setor_pessoa = setor.id_setor_pessoa) "
                    "where equip.vl_fixo_mes > 0 and equip.id_cliente = :c and equip.id_nossa_empresa = :e "
                    "and equip.id_servico_cli = :s order by equip.cd_equip")),
          leituras(tr,
                   QStringLiteral(
                       "select leit.no_ano_fec, leit.no_mes_fec, setor.nm_setor, equip.cd_equip, "
                       "equip.no_serie, equip.nm_modelo, leit.dt_leitura, "
                       "(case equip.id_mod_contrato when 2 then leit.no_anter_digital "
                       "when 3 then leit.no_anter_analogico end), "
                       "(case equip.id_mod_contrato when 2 then leit.no_conta_digital "
                       "when 3 then leit.no_conta_analogico end), leit.qt_considerada, leit.tp_origem "
                       "from mov_equip_leitura leit "
                       "inner join cad_equip equip on (leit.id_equip = equip.id_equip) "
                       "left join cad_setor_pessoa setor on (leit.id_setor_pessoa = setor.id_setor_pessoa) "
                       "where leit.id_cliente = :c and leit.dt_leitura >= :ini and leit.dt_leitura <= :fim "
                       "and equip.id_nossa_empresa = :e and leit.id_servico_cli = :s "
                       "order by leit.no_ano_fec, leit.no_mes_fec, equip.cd_equip, leit.dt_leitura, "
                       "leit.id_equip_leitura")),
          acumuladas(tr,
                     QStringLiteral("select leit.no_ano_fec, leit.no_mes_fec, sum(leit.qt_considerada) "
                                    "from mov_equip_leitura leit "
                                    "inner join cad_equip equip on (leit.id_equip = equip.id_equip) "
                                    "inner join cad_pessoa pe on (pe.id_pessoa = leit.id_cliente) "
                                    "where leit.id_cliente = :c and leit.dt_leitura >= pe.dt_ini_contrato "
                                    "and leit.id_servico_cli = :s and equip.id_nossa_empresa = :e "
                                    "group by leit.no_ano_fec, leit.no_mes_fec")),
          // Every billing row of the person in the competences: a competence billed for another
          // service only is billed all the same, with nothing of this service.
          faturamento(tr,
                      QStringLiteral(
                          "select fat.no_ano_fec, fat.no_mes_fec, fat.id_servico_cli, cob.nm_tp_cob, "
                          "sede.cd_sede, setor.nm_setor, setor.cd_setor, fat.qt_servico, fat.vl_preco_un "
                          "from mov_resumo_fat fat "
                          "left join fix_tp_cob cob on (cob.id_tp_cob = fat.id_tp_cob) "
                          "left join cad_end_pessoa sede on (sede.id_end_pessoa = fat.id_end_pessoa) "
                          "left join cad_setor_pessoa setor on (setor.id_setor_pessoa = fat.id_setor_pessoa) "
                          "where fat.id_pessoa = :c and fat.no_ano_fec * 100 + fat.no_mes_fec between :de "
                          "and :ate order by fat.no_ano_fec, fat.no_mes_fec, sede.cd_sede, setor.cd_setor, "
                          "fat.id_tp_cob, fat.id_resumo_fat")) {}

    Statement cliente, servico, empresa, parametro, fixos, leituras, acumuladas, faturamento;
    // The billing rows carry no firm: a customer's service billed once is stated once, by the firm
    // that has most of the customer's machines of that service, then most of its machines at all (the
    // lower key on a tie).
    Statement empresaDoFaturamento{
        // "+ 0": grouped by a sort of the customer's few machines, not by walking the firm key's
        // index over every machine of the register.
        m_tr, QStringLiteral("select equip.id_nossa_empresa + 0, "
                             "sum(case when equip.id_servico_cli = :s then 1 else 0 end), count(*) "
                             "from cad_equip equip where equip.id_cliente = :c "
                             "and equip.id_nossa_empresa is not null "
                             "group by 1 order by 2 desc, 3 desc, 1")};
};

LeitorDemonstrativo::LeitorDemonstrativo(Transaction& tr) : m_consultas(std::make_unique<Consultas>(tr)) {}

LeitorDemonstrativo::~LeitorDemonstrativo() = default;

Demonstrativo carregaDemonstrativo(Transaction& tr, const ParametrosDemonstrativo& p) {
    return LeitorDemonstrativo(tr).carrega(p);
}

Demonstrativo LeitorDemonstrativo::carrega(const ParametrosDemonstrativo& p) {
    Demonstrativo d;
    Decimal locacao;
    {
        Statement& st = m_consultas->cliente;
        st.setParam(QStringLiteral("id"), p.idCliente);
        st.execute();
        // A missing customer aborts the whole statement.
        if (!st.fetch())
            throw VelmoraError(QStringLiteral("Cliente não encontrado."));
        d.cdCliente = texto(st, 0);
        d.nmCliente = texto(st, 1);
        d.vencimento = texto(st, 2);
        d.tpContrato = texto(st, 3);
        d.diaFecha = static_cast<int>(inteiro(st, 4));
        locacao = decimal(st, 5);
        // Read before close, which ends the row.
        const QDate inicioContrato = st.value(6).toDate(), fimContrato = st.value(7).toDate();
        st.close();
        d.periodo = {diaInicialDemonstrativo(p.mesInicial, d.diaFecha),
                     diaFinalDemonstrativo(p.mesFinal, d.diaFecha)};
        // Either month text being invalid aborts the statement.
        if (!d.periodo.inicial.isValid() || !d.periodo.final.isValid())
            throw VelmoraError(QStringLiteral("Mês Ano Incorreto !"));

        ContratoAnual modelo;
        modelo.inicioContrato = inicioContrato;
        modelo.fimContrato = fimContrato;
        if (inicioContrato.isValid() && fimContrato.isValid())
            modelo.diasContrato = inicioContrato.daysTo(fimContrato) + 1;

        qint64 franquia = 0;
        Decimal precoNormal, precoExcedente;
        Statement& sv = m_consultas->servico;
        sv.setParam(QStringLiteral("s"), p.idServicoCli);
        sv.setParam(QStringLiteral("c"), p.idCliente);
        sv.execute();
        // A service missing from the customer's price table aborts the statement; a missing firm
        // below only leaves its name and code empty.
        if (!sv.fetch())
            throw VelmoraError(QStringLiteral("Serviço não encontrado na tabela de preços do cliente."));
        d.nmServico = texto(sv, 0);
        franquia = inteiro(sv, 1);
        precoNormal = decimal(sv, 2);
        precoExcedente = decimal(sv, 3);
        d.cdServico = texto(sv, 4);
        sv.close();

        QString nossaEmpresa;
        Statement& em = m_consultas->empresa;
        em.setParam(QStringLiteral("id"), p.idEmpresa);
        em.execute();
        if (em.fetch()) {
            nossaEmpresa = texto(em, 0);
            d.cdEmpresa = texto(em, 1);
        }
        em.close();

        Statement& par = m_consultas->parametro;
        par.execute();
        if (par.fetch()) {
            d.nmEmpresaParametro = texto(par, 0);
            // A null logo gives an empty byte array.
            d.logo = par.isNull(1) ? QByteArray() : par.value(1).toByteArray();
        }
        par.close();

        // The fixed fees do not depend on the competence: every competence lists them all.
        QList<LinhaValorFixo> fixos;
        Decimal totalFixo;
        Statement& fx = m_consultas->fixos;
        fx.setParam(QStringLiteral("c"), p.idCliente);
        fx.setParam(QStringLiteral("e"), p.idEmpresa);
        fx.setParam(QStringLiteral("s"), p.idServicoCli);
        fx.execute();
        while (fx.fetch()) {
            LinhaValorFixo l{texto(fx, 0), texto(fx, 1), texto(fx, 2), texto(fx, 3), decimal(fx, 4)};
            totalFixo += l.valor;
            fixos.append(l);
        }
        fx.close();

        // Each new competence starts from the data that is the same for all of them: firm name,
        // fixed fees, franchise, prices and software rental.
        const auto nova = [&](int ano, int mes) {
            CompetenciaDemonstrativo c;
            c.ano = ano;
            c.mes = mes;
            // Year first and with no zero padding: year 2024, month 3 gives "2024/3".
            c.texto = QStringLiteral("%1/%2").arg(ano).arg(mes);
            c.nossaEmpresa = nossaEmpresa;
            c.fixos = fixos;
            c.totalFixo = totalFixo;
            c.franquia = franquia;
            c.precoNormal = precoNormal;
            c.precoExcedente = precoExcedente;
            c.locacaoSoftware = locacao;
            if (d.anual())
                c.anual = modelo;
            return c;
        };

        // Readings are the customer's through the reading itself: a machine moved since keeps its
        // past readings on the old customer's statement.
        Statement& le = m_consultas->leituras;
        le.setParam(QStringLiteral("c"), p.idCliente);
        le.setParam(QStringLiteral("ini"), d.periodo.inicial);
        le.setParam(QStringLiteral("fim"), d.periodo.final);
        le.setParam(QStringLiteral("e"), p.idEmpresa);
        le.setParam(QStringLiteral("s"), p.idServicoCli);
        le.execute();
        while (le.fetch()) {
            const int ano = static_cast<int>(inteiro(le, 0)), mes = static_cast<int>(inteiro(le, 1));
            // A row with another year or month than the last competence starts a new one; this
            // relies on the query's order.
            if (d.competencias.isEmpty() || d.competencias.last().ano != ano ||
                d.competencias.last().mes != mes)
                d.competencias.append(nova(ano, mes));
            LinhaLeitura l;
            l.setor = texto(le, 2);
            l.equipamento = texto(le, 3);
            l.serie = texto(le, 4);
            l.modelo = texto(le, 5);
            l.data = le.value(6).toDate();
            // A null counter leaves the reading's previous and current values at their default.
            if (!le.isNull(7))
                l.anterior = le.asInt64(7);
            if (!le.isNull(8))
                l.atual = le.asInt64(8);
            l.considerada = inteiro(le, 9);
            // An origin of "E" marks the reading as estimated.
            l.estimada = texto(le, 10) == QLatin1String("E");
            d.competencias.last().considerada += l.considerada;
            d.competencias.last().leituras.append(l);
        }
        le.close();

        // The billing of the competences whose periods make up the statement's period. A service
        // billed without readings (a franchise complement, typed requisitions) gets its competence too.
        const Competencia de = competenciaDaData(d.periodo.inicial, d.diaFecha);
        const Competencia ate = competenciaDaData(d.periodo.final, d.diaFecha);
        QString outraEmpresa;
        {
            Statement& ef = m_consultas->empresaDoFaturamento;
            ef.setParam(QStringLiteral("c"), p.idCliente);
            ef.setParam(QStringLiteral("s"), p.idServicoCli);
            ef.execute();
            // The first row names the firm that owns the billing; when the customer has no
            // machines with a firm, the requested firm is kept.
            const qint64 daEmpresa = ef.fetch() ? inteiro(ef, 0) : p.idEmpresa;
            // A second row means the customer's machines belong to more than one firm.
            d.variasEmpresas = ef.fetch();
            ef.close();
            if (daEmpresa != p.idEmpresa) {
                em.setParam(QStringLiteral("id"), daEmpresa);
                em.execute();
                // The firm's name is looked up with the firm statement; when the firm is not
                // found, its numeric key stands in.
                outraEmpresa = em.fetch() ? texto(em, 0) : QString::number(daEmpresa);
                em.close();
            }
        }
        Statement& fa = m_consultas->faturamento;
        fa.setParam(QStringLiteral("c"), p.idCliente);
        fa.setParam(QStringLiteral("de"), de.ano * 100 + de.mes);
        fa.setParam(QStringLiteral("ate"), ate.ano * 100 + ate.mes);
        fa.execute();
        const auto competencia = [&d](int ano, int mes) -> CompetenciaDemonstrativo* {
            for (CompetenciaDemonstrativo& c : d.competencias)
                if (c.ano == ano && c.mes == mes)
                    return &c;
            return nullptr;
        };
        QList<std::pair<int, int>> faturadas;
        bool novas = false;
        while (fa.fetch()) {
            const int ano = static_cast<int>(inteiro(fa, 0)), mes = static_cast<int>(inteiro(fa, 1));
            // Every billed competence is recorded, whatever the service of the row, so a
            // competence billed only for another service still counts as billed.
            if (!faturadas.contains(std::pair{ano, mes}))
                faturadas.append({ano, mes});
            // Rows of other services, and every row when another firm owns the billing, add no
            // lines.
            if (inteiro(fa, 2) != p.idServicoCli || !outraEmpresa.isEmpty())
                continue;
            CompetenciaDemonstrativo* c = competencia(ano, mes);
            // A competence with billing but no readings is created here and has to be sorted in
            // afterwards.
            if (!c) {
                d.competencias.append(nova(ano, mes));
                c = &d.competencias.last();
                novas = true;
            }
            LinhaFaturamento l;
            l.tipoCobranca = texto(fa, 3);
            l.sede = texto(fa, 4);
            // The sector's name, or its code when it has no name.
            l.setor = fa.isNull(5) ? texto(fa, 6) : texto(fa, 5);
            l.quantidade = decimal(fa, 7);
            l.precoUnitario = decimal(fa, 8);
            // Each line is rounded to two decimals before it is added, so the total is the sum of
            // the rounded lines.
            l.valor = (l.quantidade * l.precoUnitario).rescaled(2);
            c->totalFaturado += l.valor;
            c->faturamento.append(l);
        }
        fa.close();
        for (CompetenciaDemonstrativo& c : d.competencias) {
            c.faturada = faturadas.contains(std::pair{c.ano, c.mes});
            // faturadaPor holds the other firm's name, and stays empty when this firm owns the
            // billing.
            if (c.faturada)
                c.faturadaPor = outraEmpresa;
            c.totalFaturado = c.totalFaturado.rescaled(2);
        }
        // Competences built from readings already come in order; only the ones added from billing
        // need a sort.
        if (novas)
            std::sort(d.competencias.begin(), d.competencias.end(),
                      [](const CompetenciaDemonstrativo& a, const CompetenciaDemonstrativo& b) {
                          return std::pair{a.ano, a.mes} < std::pair{b.ano, b.mes};
                      });
    }

    // Annual contracts: copies accumulated since the contract start, per competence, read once.
    std::map<std::pair<int, int>, qint64> porCompetencia;
    // The accumulated counts are read only for annual contracts that have at least one competence.
    if (d.anual() && !d.competencias.isEmpty()) {
        Statement& ac = m_consultas->acumuladas;
        ac.setParam(QStringLiteral("c"), p.idCliente);
        ac.setParam(QStringLiteral("s"), p.idServicoCli);
        ac.setParam(QStringLiteral("e"), p.idEmpresa);
        ac.execute();
        while (ac.fetch())
            porCompetencia[{static_cast<int>(inteiro(ac, 0)), static_cast<int>(inteiro(ac, 1))}] +=
                inteiro(ac, 2);
        ac.close();
    }

    for (CompetenciaDemonstrativo& c : d.competencias) {
        DivisaoFranquia div;
        if (c.anual) {
            ContratoAnual& a = *c.anual;
            // The map runs in year and month order; every competence up to and including this one
            // adds to the accumulated total.
            for (const auto& [chave, qtde] : porCompetencia)
                if (chave <= std::make_pair(c.ano, c.mes))
                    a.acumulada += qtde;
            div = divideFranquiaAnual(c.considerada, a.acumulada, c.franquia);
            // The billing period of this competence, with its days counted inclusively.
            const Periodo cobranca = periodoDaCompetencia(Competencia{c.mes, c.ano}, d.diaFecha);
            a.inicioCobranca = cobranca.inicial;
            a.fimCobranca = cobranca.final;
            a.diasCobranca = cobranca.inicial.daysTo(cobranca.final) + 1;
            if (a.inicioContrato.isValid())
                a.diasAcumulados = a.inicioContrato.daysTo(cobranca.final) + 1;
            if (a.diasContrato > 0)
                a.previsaoMensal =
                    Decimal::fromInt(c.franquia * 30).divided(Decimal::fromInt(a.diasContrato), 4);
            if (!a.previsaoMensal.isZero())
                a.desvio = Decimal::fromInt(c.considerada * 100).divided(a.previsaoMensal, 4) -
                           Decimal::fromInt(100);
            a.percentualPeriodo = percentual(a.diasAcumulados, a.diasContrato);
            // How much of the contract's time and of its franchise has been used, as percentages;
            // each is empty when its whole is zero.
            a.percentualContratado = percentual(a.acumulada, c.franquia);
        } else {
            div = divideFranquiaMensal(c.considerada, c.franquia);
        }
        c.normal = div.normal;
        c.excedente = div.excedente;
        c.complementar = div.complementar;
        c.valorNormal = c.precoNormal * Decimal::fromInt(c.normal);
        c.valorExcedente = c.precoExcedente * Decimal::fromInt(c.excedente);
        // The complementary part is charged at the normal price.
        c.valorComplementar = c.precoNormal * Decimal::fromInt(c.complementar);
        c.subTotal = (c.valorNormal + c.valorExcedente + c.valorComplementar).rescaled(2);
        c.totalGeral =
            (c.locacaoSoftware + c.totalFixo + (c.faturada ? c.totalFaturado : c.subTotal)).rescaled(2);
    }
    return d;
}
