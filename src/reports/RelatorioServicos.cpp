/*
 * Builds the SQL and the printed periods of two service reports of a customer's month, and pivots
 * the weekly rows into one line per site, sector and service. The two billing statements share the
 * mov_resumo_fat joins and a filter whose values are written into the text; the weekly statement
 * leaves its dates as parameters. pivotaSemanas reads a query of sqlServicosPorSemana, whose
 * ordering keeps each key's rows together, into the MemTable shaped by criaTabelaSemanas.
 */
#include "RelatorioServicos.h"

#include "billing/Competencia.h"
#include "dataset/MemTable.h"

namespace RelatorioServicos {

namespace {

// Left joins keep a billing row that lacks a site, sector, service or charge type, with nulls in
// those columns.
const char* const JoinsFat =
    " from mov_resumo_fat fat"
    "  left join cad_end_pessoa sede on sede.id_end_pessoa = fat.id_end_pessoa"
    "  left join cad_setor_pessoa setor on setor.id_setor_pessoa = fat.id_setor_pessoa"
    "  left join cad_servico_cli serv on serv.id_servico_cli = fat.id_servico_cli"
    "  left join fix_tp_cob cob on cob.id_tp_cob = fat.id_tp_cob";

// The numbers are written into the text, and the site and sector conditions are added only when
// set. For example, id 7, year 2019 and month 3 give "fat.id_pessoa = 7 AND fat.no_ano_fec = 2019
// AND fat.no_mes_fec = 3".
QString filtroFat(const FiltroAoCliente& f) {
    QString s =
        QStringLiteral(" WHERE fat.id_pessoa = %1   AND fat.no_ano_fec = %2   AND fat.no_mes_fec = %3")
            .arg(f.idPessoa)
            .arg(f.ano)
            .arg(f.mes);
    if (f.idEndPessoa)
        s += QStringLiteral("  AND fat.id_end_pessoa = %1").arg(*f.idEndPessoa);
    if (f.idSetorPessoa)
        s += QStringLiteral("  AND fat.id_setor_pessoa = %1").arg(*f.idSetorPessoa);
    return s;
}

} // namespace

// The field is rewritten only when it is valid; an invalid one is left as typed.
bool mesAnoValido(QString& mesAno) {
    const Competencia mes = Competencia::deTexto(mesAno);
    if (!mes.valida())
        return false;
    mesAno = mes.texto();
    return true;
}

Periodo periodoAoCliente(const QString& mesAno, int diaFecha) {
    const Competencia mes = Competencia::deTexto(mesAno);
    // A default Periodo has null dates, so valido() is false for it.
    if (!mes.valida())
        return {};
    // The report lists the billing rows of the competence typed: the period printed is theirs.
    const ::Periodo p = periodoDaCompetencia(mes, diaFecha);
    return {p.inicial, p.final};
}

Periodo periodoDoMes(const QString& mesAno) {
    // Closing day 30 stands for the month's end, which yields the whole calendar month.
    return periodoAoCliente(mesAno, 30);
}

QString sqlServicosAoCliente(const FiltroAoCliente& filtro) {
    return QStringLiteral(
               "select sede.cd_sede, setor.cd_setor, serv.nm_servico, cob.nm_tp_cob, fat.qt_servico,"
               "  fat.vl_preco_un, sede.cd_custo as custo_sede, setor.nm_setor,"
               "  setor.cd_custo as custo_setor, (fat.qt_servico*fat.vl_preco_un) as vl_preco_total") +
           QLatin1String(JoinsFat) + filtroFat(filtro) +
           QStringLiteral(" ORDER BY sede.cd_sede, fat.id_end_pessoa, setor.cd_setor, fat.id_setor_pessoa,"
                          " fat.id_servico_cli, fat.id_tp_cob");
}

// Quantity and value are summed per service, charge type and unit price, so one service billed at
// two prices gives two rows.
QString sqlResumoCliente(const FiltroAoCliente& filtro) {
    return QStringLiteral(" select serv.id_servico_cli,serv.nm_servico,cob.nm_tp_cob,fat.vl_preco_un, "
                          " sum(fat.qt_servico) as qt_servico_total, "
                          " sum(fat.qt_servico*fat.vl_preco_un) as vl_preco_total ") +
           QLatin1String(JoinsFat) + filtroFat(filtro) +
           QStringLiteral(
               "  GROUP BY serv.id_servico_cli,            serv.nm_servico,            cob.nm_tp_cob,"
               "            fat.vl_preco_un   ORDER BY serv.nm_servico, serv.id_servico_cli,"
               " cob.nm_tp_cob, fat.vl_preco_un");
}

// The person id is written into the text, while :dt_inicial and :dt_final must be bound before the
// query is opened. Quantities are cast to decimal(18,2) to match the pivot's columns.
QString sqlServicosPorSemana(qint64 idPessoa) {
    return QStringLiteral("select mrq.id_end_pessoa, sede.cd_sede, mrq.id_setor_pessoa, setor.nm_setor,"
                          "  mrq.id_servico_cli, serv.nm_servico, mrq.no_semana_req,"
                          "  cast(sum(mrq.qt_servico) as decimal(18,2)) as qt_servico"
                          " from mov_resumo_req mrq"
                          "  left join cad_end_pessoa sede on sede.id_end_pessoa = mrq.id_end_pessoa"
                          "  left join cad_setor_pessoa setor on setor.id_setor_pessoa = mrq.id_setor_pessoa"
                          "  left join cad_servico_cli sc on sc.id_servico_cli = mrq.id_servico_cli"
                          "  left join tab_servico serv on serv.id_servico = sc.id_servico"
                          " WHERE mrq.dt_requisicao BETWEEN :dt_inicial AND :dt_final"
                          "   AND mrq.id_pessoa = %1"
                          "  GROUP BY mrq.id_end_pessoa, sede.cd_sede, "
                          "        mrq.id_setor_pessoa, setor.nm_setor, "
                          "        mrq.id_servico_cli, serv.nm_servico, "
                          "        mrq.no_semana_req "
                          "  ORDER BY sede.cd_sede, mrq.id_end_pessoa, "
                          "        setor.nm_setor, mrq.id_setor_pessoa, "
                          "        serv.nm_servico, mrq.id_servico_cli, "
                          "        mrq.no_semana_req ")
        .arg(idPessoa);
}

void criaTabelaSemanas(MemTable& t) {
    t.close();
    t.setName(QStringLiteral("mmServicosPorSemana"));
    // The fields are defined only on the first call; later calls just close and reopen the table
    // with the fields it already has.
    if (t.fieldCount() == 0) {
        t.addField(QStringLiteral("id_end_pessoa"), ColumnType::Integer);
        t.addField(QStringLiteral("cd_sede"), ColumnType::VarChar, 2);
        t.addField(QStringLiteral("id_setor_pessoa"), ColumnType::Integer);
        t.addField(QStringLiteral("nm_setor"), ColumnType::VarChar, 30);
        t.addField(QStringLiteral("id_servico_cli"), ColumnType::Integer);
        t.addField(QStringLiteral("nm_servico"), ColumnType::VarChar, 80);
        // Column names are zero-padded, from Semana01 to Semana06.
        for (int s = 1; s <= 6; ++s)
            t.addNumericField(QStringLiteral("Semana%1").arg(s, 2, 10, QChar(u'0')), 18, 2)
                .setDisplayFormat(QStringLiteral("#,##0.00"));
        t.addNumericField(QStringLiteral("TotalSemanas"), 18, 2).setDisplayFormat(QStringLiteral("#,##0.00"));
    }
    t.open();
}

// This is a control break: rows with the same site, sector and service ids must be adjacent, as
// the statement's ORDER BY makes them. Otherwise one key would produce several pivot rows.
void pivotaSemanas(DatasetBase& q, MemTable& t) {
    if (!t.isActive())
        criaTabelaSemanas(t);
    // Earlier contents are dropped, so each call rebuilds the whole pivot.
    t.emptyDataset();
    const QString chaves[] = {QStringLiteral("id_end_pessoa"), QStringLiteral("id_setor_pessoa"),
                              QStringLiteral("id_servico_cli")};
    const QString copiados[] = {QStringLiteral("id_end_pessoa"),   QStringLiteral("cd_sede"),
                                QStringLiteral("id_setor_pessoa"), QStringLiteral("nm_setor"),
                                QStringLiteral("id_servico_cli"),  QStringLiteral("nm_servico")};
    // The group key is the three ids only; names are copied from the group's first row.
    const auto chave = [&] {
        QVariantList k;
        for (const QString& c : chaves)
            k << q.fieldByName(c).value();
        return k;
    };
    q.first();
    while (!q.eof()) {
        t.append();
        for (const QString& c : copiados)
            t.fieldByName(c).setValue(q.fieldByName(c).value());
        // The array is indexed by week number with slot 0 unused, so week n is added at index n.
        Decimal semanas[7];
        Decimal total;
        const QVariantList k = chave();
        // The inner loop consumes the whole group and leaves q on the next key's first row or at
        // eof, so the outer loop never advances q itself.
        while (!q.eof() && chave() == k) {
            const Decimal qt = q.fieldByName(QStringLiteral("qt_servico")).asDecimal();
            const int semana = q.fieldByName(QStringLiteral("no_semana_req")).asInteger();
            // A week outside 1 to 6 still counts in the total. Quantities 2 in week 1 and 3 in
            // week 7 give Semana01 = 2 and TotalSemanas = 5.
            if (semana >= 1 && semana <= 6)
                semanas[semana] += qt;
            total += qt;
            q.next();
        }
        for (int s = 1; s <= 6; ++s)
            t.fieldByName(QStringLiteral("Semana%1").arg(s, 2, 10, QChar(u'0'))).setAsDecimal(semanas[s]);
        t.fieldByName(QStringLiteral("TotalSemanas")).setAsDecimal(total);
        t.post();
    }
    // Leaves the table on its first row for the report to read.
    t.first();
}

} // namespace RelatorioServicos
