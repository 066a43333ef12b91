/*
 * Builds a per-competence report of meter readings. preenche runs the query from sql into IBQ_Aux
 * and copies each row into the in-memory table cdsDados, adding a software-rental line per firm,
 * customer and month. montaLayout, run once from the constructor, binds the report bands to
 * cdsDados fields by name, so every field must already exist when it runs. prepara adds the
 * standard page footer once and prepares the pages, so preenche must run first for the bands to
 * have rows. The header logo is reloaded only when the firm changes, tracked in m_logoEmpresa.
 */
#include "TfrmRelatorioContratoFixo.h"

#include "dataset/DisplayFormat.h"
#include "reports/ParametrosRelatorio.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Fields copied by name, unchanged, from the query to cdsDados; the second entry picks the column
// type, "I" Integer and "L" BigInt.
const char* const Colunas[][2] = {
    // Texts of the original, and their sources.
    {"ID_MOD_CONTRATO", "I"}, {"ID_EQUIP_LEITURA", "I"}, {"ID_EMPRESA", "I"},       {"ID_PESSOA", "I"},
    {"NO_ANO_FEC", "I"},      {"NO_MES_FEC", "I"},       {"NO_ANTER_DIGITAL", "L"}, {"NO_CONTA_DIGITAL", "L"},
    {"QT_CONSIDERADA", "L"},  {"QT_PRODUCAO_MES", "I"},
};
// Money and price fields; the second entry is the scale of an 18-digit numeric field and also
// picks its mask, "2" giving ###,##0.00 and "8" #,##0.0000. VL_TOTAL has no query column of that
// name: preenche fills it from TOTAL.
const char* const Valores[][2] = {
    {"VL_DENTRO_CM", "8"}, {"VL_ACIMA_CM", "8"}, {"PC_DENTRO_CM", "2"},
    {"PC_ACIMA_CM", "2"},  {"VL_FIXO_MES", "2"}, {"VL_TOTAL", "2"},
};

// Shorthand for the Latin-1 field names in the tables above.
QString L(const char* t) {
    return QString::fromLatin1(t);
}

// Keys both the report groups and the pending rental line: firm, customer, year and month joined
// by '|', so 1|23 and 12|3 stay apart. With comModelo the contract kind is added, splitting a
// competence into its kinds. It reads whichever dataset it is given: the query in preenche,
// cdsDados in the layout.
QString chaveGrupo(const DatasetBase& d, bool comModelo) {
    QString k = d.fieldByName(QStringLiteral("ID_EMPRESA")).asString() + u'|' +
                d.fieldByName(QStringLiteral("ID_PESSOA")).asString() + u'|' +
                d.fieldByName(QStringLiteral("NO_ANO_FEC")).asString() + u'|' +
                d.fieldByName(QStringLiteral("NO_MES_FEC")).asString();
    if (comModelo)
        k += u'|' + d.fieldByName(QStringLiteral("MOD_CONTRATO")).asString();
    return k;
}

} // namespace

// IBQ_Aux runs on the given transaction, which is also kept for reading the report parameters in
// prepara.
TfrmRelatorioContratoFixo::TfrmRelatorioContratoFixo(Transaction& transaction,
                                                     const QString& pastaConfiguracao)
    : IBQ_Aux(transaction), m_transaction(transaction), m_pastaConfiguracao(pastaConfiguracao) {
    cdsDados.setName(QStringLiteral("cdsDados"));
    cdsDados.addField(QStringLiteral("SEQUENCIA"), ColumnType::Integer);
    // The contract kind after the query's CASE: 1 for meter-read contracts, 2 for maintenance
    // ones.
    cdsDados.addField(QStringLiteral("MOD_CONTRATO"), ColumnType::Integer);
    // "L": a page counter, 64 bits like its column.
    for (const auto& c : Colunas)
        cdsDados.addField(L(c[0]), c[1][0] == 'L' ? ColumnType::BigInt : ColumnType::Integer);
    cdsDados.addField(QStringLiteral("DT_COMPETENCIA"), ColumnType::Date);
    // As wide as their sources: the persons' search names, the machine's model, code and serial
    // number, the sector's name.
    cdsDados.addField(QStringLiteral("NM_EMPRESA"), ColumnType::VarChar, 40);
    cdsDados.addField(QStringLiteral("NM_CLIENTE"), ColumnType::VarChar, 40);
    cdsDados.addField(QStringLiteral("MODELO"), ColumnType::VarChar, 10);
    cdsDados.addField(QStringLiteral("EQUIPAMENTO"), ColumnType::VarChar, 8);
    cdsDados.addField(QStringLiteral("NO_SERIE"), ColumnType::VarChar, 20);
    cdsDados.addField(QStringLiteral("NM_SETOR"), ColumnType::VarChar, 30);
    // Precision 18, with the scale read from the table text, e.g. "8" gives 8 decimals.
    for (const auto& v : Valores)
        cdsDados.addNumericField(L(v[0]), 18, QByteArray(v[1]).toInt())
            .setDisplayFormat(v[1][0] == '2' ? QStringLiteral("###,##0.00") : QStringLiteral("#,##0.0000"));
    // The software-rental line is told by its own flag, not by a sector's name.
    cdsDados.addField(QStringLiteral("ST_LOCACAO"), ColumnType::Char, 1);
    // Opened before montaLayout so the layout's field bindings find every column.
    cdsDados.open();
    montaLayout();
}

// Reading dates run from inicial to the last day of final's month, written as dd.MM.yyyy literals.
// Kinds 2 and 3 map to 1, and 4 and 5 map to 2; any other kind yields null and prints no kind
// title. For kind 3 the analogue readings come back under the digital names, so one pair of fields
// serves both. The order keeps each firm, customer and competence together, kind 1 before kind 2,
// which preenche's grouping relies on.
QString TfrmRelatorioContratoFixo::sql(const Filtro& f) {
    // daysInMonth gives the last day, so a final anywhere in a 30-day month ends the range on day
    // 30.
    const QDate fim(f.final.year(), f.final.month(), f.final.daysInMonth());
    QString s =
        QStringLiteral(
            "select cp.ID_PESSOA, tne.ID_PESSOA as ID_EMPRESA,"
            " case fmc.id_mod_contrato when 2 then 1 when 3 then 1 when 4 then 2 when 5 then 2 end as "
            "mod_contrato,"
            " tne.NM_PESQUISA as NM_EMPRESA, cp.NM_PESQUISA as NM_CLIENTE, ce.NM_MODELO, ce.CD_EQUIP, "
            "ce.NO_SERIE,"
            " csp.NM_SETOR,"
            // A machine billed by its analogue counter shows that counter's readings.
            " case when ce.ID_MOD_CONTRATO = 3 then mel.NO_ANTER_ANALOGICO else mel.NO_ANTER_DIGITAL end"
            " as NO_ANTER_DIGITAL,"
            " case when ce.ID_MOD_CONTRATO = 3 then mel.NO_CONTA_ANALOGICO else mel.NO_CONTA_DIGITAL end"
            " as NO_CONTA_DIGITAL, mel.NO_ANO_FEC, mel.NO_MES_FEC,"
            " mel.QT_CONSIDERADA, mel.ID_EQUIP_LEITURA, ce.QT_PRODUCAO_MES, ce.VL_DENTRO_CM, ce.VL_ACIMA_CM,"
            " ce.ID_MOD_CONTRATO, mel.PC_DENTRO_CM, mel.PC_ACIMA_CM, mel.VL_FIXO_MES,"
            " (coalesce(mel.pc_dentro_cm, 0) + coalesce(mel.pc_acima_cm, 0) + coalesce(mel.vl_fixo_mes, 0)) "
            "as TOTAL,"
            " cp.VL_LOCACAO_SOFT"
            " from MOV_EQUIP_LEITURA mel"
            " inner join CAD_EQUIP ce on ce.ID_EQUIP = mel.ID_EQUIP"
            " inner join CAD_PESSOA tne on tne.ID_PESSOA = ce.ID_NOSSA_EMPRESA"
            " inner join CAD_PESSOA cp on cp.ID_PESSOA = ce.ID_CLIENTE"
            " left join CAD_SETOR_PESSOA csp on csp.ID_SETOR_PESSOA = ce.ID_SETOR_PESSOA"
            " inner join FIX_MOD_CONTRATO fmc on fmc.ID_MOD_CONTRATO = ce.ID_MOD_CONTRATO"
            " where 1=1 and mel.dt_leitura between '%1' and '%2'")
            .arg(f.inicial.toString(QStringLiteral("dd.MM.yyyy")),
                 fim.toString(QStringLiteral("dd.MM.yyyy")));
    if (f.idEmpresa)
        s += QStringLiteral(" and tne.id_pessoa = %1").arg(*f.idEmpresa);
    if (f.idPessoa)
        s += QStringLiteral(" and cp.id_pessoa = %1").arg(*f.idPessoa);
    return s + QStringLiteral(
                   " order by tne.id_pessoa, cp.id_pessoa, mel.no_ano_fec, mel.no_mes_fec, mod_contrato,"
                   " ce.cd_equip, mel.id_equip_leitura");
}

// Returns the number of cdsDados rows, machine lines plus rental lines. It returns 0 when the
// query finds nothing, and cdsDados has already been emptied by then, so rows from an earlier run
// never print.
int TfrmRelatorioContratoFixo::preenche(const Filtro& filtro) {
    // Closed first so that a second call reruns the query with the new filter.
    IBQ_Aux.close();
    IBQ_Aux.setSql(sql(filtro));
    IBQ_Aux.open();
    cdsDados.emptyDataset();
    if (IBQ_Aux.isEmpty())
        return 0;

    // A rental line waiting to be written after the last machine of its competence.
    struct Locacao {
        QString chave;
        QVariantList valores; // ID_MOD_CONTRATO .. NO_MES_FEC, then names and competence
        Decimal valor;
    };
    std::optional<Locacao> pendente;
    int iSeq = 0;
    const auto f = [&](const char* nome) { return IBQ_Aux.fieldByName(L(nome)).value(); };
    const auto d = [&](const char* nome) -> Field& { return cdsDados.fieldByName(L(nome)); };
    // The competence date is day 1 of the row's closing year and month.
    const auto competencia = [&] {
        return QDate(IBQ_Aux.fieldByName(QStringLiteral("NO_ANO_FEC")).asInteger(),
                     IBQ_Aux.fieldByName(QStringLiteral("NO_MES_FEC")).asInteger(), 1);
    };
    // Writes the pending rental as a kind 2 line, so it falls in the maintenance group, with zero
    // counters and prices and only VL_TOTAL set. ST_LOCACAO "S" tells the layout to show the
    // rental text instead of the columns. It reuses the current iSeq without advancing it. The
    // texts are cut to their field widths, 10 and 8 characters. Clearing pendente lets the next
    // key start its own line.
    const auto gravaLocacao = [&] {
        const Locacao& l = *pendente;
        cdsDados.append();
        d("SEQUENCIA").setAsInteger(iSeq);
        d("MOD_CONTRATO").setAsInteger(2);
        const char* copiadas[] = {"ID_MOD_CONTRATO", "ID_EQUIP_LEITURA", "ID_EMPRESA",
                                  "ID_PESSOA",       "NO_ANO_FEC",       "NO_MES_FEC",
                                  "NM_EMPRESA",      "NM_CLIENTE",       "DT_COMPETENCIA"};
        // 9 is the length of copiadas and also of the valores list built in the loop, in the same
        // order.
        for (int i = 0; i < 9; ++i)
            d(copiadas[i]).setValue(l.valores[i]);
        d("MODELO").setAsString(QStringLiteral("VALOR DA LOCAÇÃO").left(10));
        d("EQUIPAMENTO").setAsString(QStringLiteral("DA LOCAÇÃO").left(8));
        d("NM_SETOR").setAsString(QStringLiteral("SOFTWARE"));
        for (const char* n : {"NO_ANTER_DIGITAL", "NO_CONTA_DIGITAL", "QT_CONSIDERADA", "QT_PRODUCAO_MES"})
            d(n).setAsInteger(0);
        for (const auto& v : Valores)
            d(v[0]).setAsDecimal(Decimal());
        d("VL_TOTAL").setAsDecimal(l.valor);
        d("ST_LOCACAO").setAsString(QStringLiteral("S"));
        cdsDados.post();
        pendente.reset();
    };

    for (IBQ_Aux.first(); !IBQ_Aux.eof(); IBQ_Aux.next()) {
        // The key leaves out the kind, so the machines of both kinds in one competence share one
        // rental line.
        const QString chave = chaveGrupo(IBQ_Aux, false);
        // The rental line closes its customer's competence, whatever the next row brings.
        if (pendente && pendente->chave != chave)
            gravaLocacao();
        const Decimal locacao = IBQ_Aux.fieldByName(QStringLiteral("VL_LOCACAO_SOFT")).asDecimal();
        // Only the first row of a key with a non-zero rental is kept; later rows of the same key
        // leave pendente as it is. A zero rental adds no line.
        if (!pendente && locacao != Decimal())
            pendente =
                Locacao{chave,
                        {f("ID_MOD_CONTRATO"), f("ID_EQUIP_LEITURA"), f("ID_EMPRESA"), f("ID_PESSOA"),
                         f("NO_ANO_FEC"), f("NO_MES_FEC"), f("NM_EMPRESA"), f("NM_CLIENTE"), competencia()},
                        locacao};
        ++iSeq;
        cdsDados.append();
        d("SEQUENCIA").setAsInteger(iSeq);
        d("MOD_CONTRATO").setValue(f("MOD_CONTRATO"));
        for (const auto& c : Colunas)
            d(c[0]).setValue(f(c[0]));
        d("DT_COMPETENCIA").setAsDate(competencia());
        d("NM_EMPRESA").setValue(f("NM_EMPRESA"));
        d("NM_CLIENTE").setValue(f("NM_CLIENTE"));
        d("MODELO").setAsString(IBQ_Aux.fieldByName(QStringLiteral("NM_MODELO")).asString().trimmed());
        d("EQUIPAMENTO").setAsString(IBQ_Aux.fieldByName(QStringLiteral("CD_EQUIP")).asString().trimmed());
        d("NO_SERIE").setValue(f("NO_SERIE"));
        d("NM_SETOR").setValue(f("NM_SETOR"));
        // VL_TOTAL is skipped here: its query column is TOTAL, the sum of the three prices with
        // nulls taken as 0.
        for (const auto& v : Valores)
            if (qstrcmp(v[0], "VL_TOTAL") != 0)
                d(v[0]).setValue(f(v[0]));
        d("VL_TOTAL").setValue(f("TOTAL"));
        d("ST_LOCACAO").setAsString(QStringLiteral("N"));
        cdsDados.post();
    }
    // The last key's rental, which no change of key has flushed.
    if (pendente)
        gravaLocacao();
    // Only cdsDados feeds the report, left on its first row so printing starts from the top.
    IBQ_Aux.close();
    cdsDados.first();
    return cdsDados.recordCount();
}

// The data band walks cdsDados inside a competence group, which starts a new page each time, and a
// kind group within it. The kind group's header titles the kind and its footer sums VL_TOTAL; the
// competence footer sums the whole competence. The lambdas hold ds and the band elements by
// reference, tying them to this object's lifetime.
void TfrmRelatorioContratoFixo::montaLayout() {
    QuickRep1.title = QStringLiteral("Relatório de Contratos com Valor Fixo");
    QuickRep1.setPage(QPageSize::A4, QPageLayout::Landscape, QMarginsF(8, 8, 8, 8));
    const double w = QuickRep1.printableSize().width();
    MemTable& ds = cdsDados;

    report::Band& h = QuickRep1.pageHeader;
    h.height = 28;
    // Empty until carregaLogo fills it before each page header prints.
    m_logo = &h.addImage(QRectF(0, 0, 36, 16), QImage(), Qt::KeepAspectRatio);
    m_logo->name = QStringLiteral("imgLogoMarca");
    // Spans from 40 to w - 40, centred between the logo and an equal right margin.
    h.addText(40, 2, QuickRep1.title, w - 80, 13, true).setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    h.addText(40, 12, QStringLiteral("Nossa Empresa:"), 0, 9, true);
    h.addField(66, 12, 90, ds, QStringLiteral("NM_EMPRESA"));
    h.addText(40, 17, QStringLiteral("Cliente:"), 0, 9, true);
    h.addField(66, 17, 90, ds, QStringLiteral("NM_CLIENTE"));
    h.addText(170, 17, QStringLiteral("Competência:"), 0, 9, true);
    // The month is padded to two digits, e.g. month 3 gives "03/" followed by the year.
    h.addExpression(193, 17, 30, [&ds] {
        return QStringLiteral("%1/%2")
            .arg(ds.fieldByName(QStringLiteral("NO_MES_FEC")).asInteger(), 2, 10, QChar(u'0'))
            .arg(ds.fieldByName(QStringLiteral("NO_ANO_FEC")).asInteger());
    });
    h.addLine(0, 23, w, 23);
    h.beforePrint = [this](report::Band&) { carregaLogo(); };

    report::DataBand& d = QuickRep1.addData(&ds, QStringLiteral("Detalhe"));
    report::Group& geral =
        d.addGroup(QStringLiteral("GrupoCompetencia"), [&ds] { return chaveGrupo(ds, false); });
    // Each firm, customer and competence starts on a new page.
    geral.newPage = true;
    report::Group& modelo = d.addGroup(QStringLiteral("GrupoModelo"), [&ds] { return chaveGrupo(ds, true); });
    // Reset by the kind group, so the count printed under Seq. restarts at 1 in each kind, while
    // SEQUENCIA does not.
    const report::Aggregate& iCount = QuickRep1.addCount(d, &modelo);
    const report::Aggregate& fSubTotal = QuickRep1.addSum(d, QStringLiteral("VL_TOTAL"), &modelo);
    // Reset by the competence group; this is the sum behind TOTAL GERAL.
    const report::Aggregate& fTotal = QuickRep1.addSum(d, QStringLiteral("VL_TOTAL"), &geral);

    struct Col {
        const char* titulo;
        const char* campo;
        double largura;
        const char* mascara;
    };
    // The fixed widths add up to 256 before Total, whose 0 width takes the rest, w - 256. An empty
    // mask left-aligns a column and any other mask right-aligns it. Seq. has no field and prints
    // the kind group's count instead.
    static const Col cols[] = {
        {"Seq.", nullptr, 8, ""},
        {"Equipamento", "EQUIPAMENTO", 16, ""},
        {"Modelo Equipamento", "MODELO", 19, ""},
        {"N°Série", "NO_SERIE", 22, ""},
        {"Setor", "NM_SETOR", 26, ""},
        {"Contador Inicial", "NO_ANTER_DIGITAL", 18, "###,##0"},
        {"Contador Atual", "NO_CONTA_DIGITAL", 18, "###,##0"},
        {"Saldo", "QT_CONSIDERADA", 15, "###,##0"},
        {" Ciclo de Produção Mensal", "QT_PRODUCAO_MES", 17, "###,##0"},
        {"Custo de Impressão até o CM", "VL_DENTRO_CM", 19, "#,##0.0000"},
        {"Custo de Impressão Acima o CM", "VL_ACIMA_CM", 19, "#,##0.0000"},
        {"Preço Dentro do Ciclo Mensal", "PC_DENTRO_CM", 20, "###,##0.00"},
        {"Preço Acima do Ciclo Mensal", "PC_ACIMA_CM", 20, "###,##0.00"},
        {"Preço Fixo Mensal", "VL_FIXO_MES", 19, "###,##0.00"},
        {"Total", "VL_TOTAL", 0, "###,##0.00"},
    };
    report::Band& mh = modelo.header;
    mh.height = 17;
    report::Element& titulo = mh.addText(0, 1, QString(), w, 10, true);
    // Kind 1 gets the readings title, kind 2 the maintenance title, and any other value no title.
    mh.beforePrint = [&titulo, &ds](report::Band&) {
        const int m = ds.fieldByName(QStringLiteral("MOD_CONTRATO")).asInteger();
        titulo.text = m == 1   ? QStringLiteral("Demonstrativo de Leitura de Contadores ")
                      : m == 2 ? QStringLiteral("Equipamentos - Contrato de Manutenção")
                               : QString();
    };
    report::Band& det = d.detail;
    det.height = 4.6;
    std::vector<report::Element*> ocultos;
    double x = 0;
    for (const Col& c : cols) {
        const double largura = c.largura ? c.largura : w - x;
        const Qt::Alignment a = *c.mascara ? Qt::AlignRight : Qt::AlignLeft;
        report::Element& t = mh.addText(x, 7, QString::fromUtf8(c.titulo), largura - 1, 7, true);
        t.setAlignment(a | Qt::AlignTop).setWordWrap(true, false);
        // Column titles wrap within 9 units, from 7 down to 16, just above the rule at 16.5.
        t.rect.setHeight(9);
        report::Element& e = c.campo ? det.addField(x, 0.3, largura - 1, ds, L(c.campo), L(c.mascara))
                                     : det.addExpression(x, 0.3, largura - 1, [&iCount] {
                                           return QString::number(iCount.count());
                                       });
        e.setFont(7.5).setAlignment(a).clip = true;
        // Every column except Total, Seq. included, goes into the list that rental lines hide.
        if (qstrcmp(c.campo, "VL_TOTAL") != 0)
            ocultos.push_back(&e);
        x += largura;
    }
    mh.addLine(0, 16.5, w, 16.5);
    // Starts after the Seq. column and lies over the columns it hides.
    report::Element& locacao = det.addText(
        cols[0].largura, 0.3, QStringLiteral("Valor da Locação do Software de Contabilização"), 120, 7.5);
    // ocultos is captured by copy, because the local vector ends when this method returns.
    det.beforePrint = [ocultos, &locacao, &ds](report::Band&) {
        const bool aluguel = ds.fieldByName(QStringLiteral("ST_LOCACAO")).asString() == QLatin1String("S");
        for (report::Element* e : ocultos)
            e->visible = !aluguel;
        locacao.visible = aluguel;
    };

    // Each footer gets a rule over its last 60 units, its label at w - 60 and the total
    // right-aligned in the last 40; the band is 5 taller than the label's top.
    const auto rodape = [w](report::Band& b, double topo, double fonte, const QString& rotulo,
                            const report::Aggregate& soma) {
        b.height = topo + 5;
        b.addLine(w - 60, topo - 0.7, w, topo - 0.7);
        b.addText(w - 60, topo, rotulo, 0, fonte, true);
        report::addTotal(b, w - 40, topo, 40, soma, QStringLiteral("###,##0.00"))
            .setFont(fonte, true)
            .setAlignment(Qt::AlignRight);
    };
    rodape(modelo.footer, 1.2, 8, QStringLiteral("SUB.TOTAL"), fSubTotal);
    rodape(geral.footer, 2, 9, QStringLiteral("TOTAL GERAL"), fTotal);
}

// Runs before each page header; checking the firm key keeps the file from being read again on
// every page of the same firm.
void TfrmRelatorioContratoFixo::carregaLogo() {
    const qint64 empresa = cdsDados.fieldByName(QStringLiteral("ID_EMPRESA")).asInt64();
    if (empresa == m_logoEmpresa)
        return;
    m_logoEmpresa = empresa;
    const QString pasta = QDir(m_pastaConfiguracao).filePath(QStringLiteral("Imagens"));
    // For example, firm key 7 is looked for as Imagens/logo_7.jpg under the settings folder.
    const QString arquivo = QDir(pasta).filePath(QStringLiteral("logo_%1.jpg").arg(empresa));
    if (QFileInfo::exists(arquivo)) {
        m_logo->image = ParametrosRelatorio::logoDoArquivo(arquivo);
        return;
    }
    // The folder is made where the logos are looked for; a settings folder the workstation may not
    // write (a shared one) leaves the report without logo rather than without report.
    m_logo->image = QImage();
    QDir().mkpath(pasta);
}

report::PageModel TfrmRelatorioContratoFixo::prepara() {
    const ParametrosRelatorio p = ParametrosRelatorio::le(m_transaction, QString());
    // A zero footer height means the standard footer was never built, so repeated calls add it
    // only once.
    if (!QuickRep1.pageFooter.height)
        montaRodapePadrao(QuickRep1, p);
    // -1 makes the first page header load the logo even when the firm is the same as in the last
    // preparation.
    m_logoEmpresa = -1;
    return QuickRep1.prepare();
}
