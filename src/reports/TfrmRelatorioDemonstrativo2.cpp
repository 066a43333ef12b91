/*
 * Lays out a counter-reading statement from a ready Demonstrativo, without a dataset. prepara
 * builds the page header and footer, then calls competencia for each competence. competencia adds
 * one band per section or line through faixa, in print order, calling resumo and faturamento for
 * the billing parts. TfrmRelatorioDemonstravivoAnual defines its own titulo, cabecalhoExtra and
 * resumo; its resumo lists the annual contract figures from linhasContratoAnual. The helpers at
 * file scope only format numbers and dates for the cells.
 */
#include "reports/TfrmRelatorioDemonstrativo2.h"

#include "dataset/DisplayFormat.h"

#include <QImage>

namespace {

// Masks for counts, money, unit prices to 8 decimals, and plain integers.
const QString Quantidade = QStringLiteral("#,###,##0");
const QString Valor = QStringLiteral("###,##0.00");
const QString Preco = QStringLiteral("###,##0.00000000");
const QString Inteiro = QStringLiteral("###,##0");

QString numero(qint64 v, const QString& mascara = Inteiro) {
    return displayformat::formatNumber(Decimal::fromInt(v), mascara);
}

QString valor(const Decimal& v) {
    return displayformat::formatNumber(v, Valor);
}

// When no unit is counted, a fixed zero price is shown instead: quantity 0 prints 0,00000000
// whatever the price.
QString preco(const Decimal& v, qint64 quantidade) {
    return quantidade >= 1 ? displayformat::formatNumber(v, Preco) : QStringLiteral("0,00000000");
}

QString data(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Prints only the magnitude, as an integer followed by " %", so callers must state the sign in
// words; an absent value prints "-".
QString porcento(const std::optional<Decimal>& v) {
    if (!v)
        return QStringLiteral("-");
    const Decimal abs = v->isNegative() ? -*v : *v;
    return displayformat::formatNumber(abs, Inteiro) + QStringLiteral(" %");
}

// Columns of the fixed fees and the readings.
constexpr double XSetor = 0, WSetor = 50;
// Each column starts 2 after the previous one ends, e.g. 52 + 26 + 2 = 80 for the serial number;
// the quantity column ends at 242 + 35 = 277.
constexpr double XEquip = 52, WEquip = 26;
constexpr double XSerie = 80, WSerie = 36;
constexpr double XModelo = 118, WModelo = 28;
constexpr double XData = 148, WData = 24;
constexpr double XAnterior = 174, WAnterior = 32;
constexpr double XAtual = 208, WAtual = 32;
constexpr double XQtde = 242, WQtde = 35;

} // namespace

// Only the page is set here; prepara adds the bands.
TfrmRelatorioDemonstrativo2::TfrmRelatorioDemonstrativo2(const Demonstrativo& demonstrativo,
                                                         const QString& nomeSistema)
    : m_demonstrativo(demonstrativo), m_nomeSistema(nomeSistema) {
    qr.setPage(QPageSize::A4, QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
}

double TfrmRelatorioDemonstrativo2::largura() const {
    // Printable width, inside the 10 margins on each side set in the constructor.
    return qr.printableSize().width();
}

QString TfrmRelatorioDemonstrativo2::titulo() const {
    return QStringLiteral("Demonstrativo de Leitura de Contadores");
}

// Adds "Tipo de Contrato: Anual" at x 200 and 231. celula places cells at its fixed top of 0.5, so
// y is not used.
void TfrmRelatorioDemonstravivoAnual::cabecalhoExtra(report::Band& b, double y) {
    celula(b, 200, 30, QStringLiteral("Tipo de Contrato:"), false, true, 9);
    celula(b, 231, 30, QStringLiteral("Anual"), false, false, 9);
    (void)y;
}

QString TfrmRelatorioDemonstravivoAnual::titulo() const {
    return QStringLiteral("Demonstrativo de Leitura de Contadores");
}

// Adds a data band with no dataset under the given name and returns its detail band, sized to
// altura, for the caller to draw on. The order of these calls is the order of the bands.
report::Band& TfrmRelatorioDemonstrativo2::faixa(double altura, const QString& nome) {
    report::DataBand& d = qr.addData(nullptr, nome);
    d.detail.height = altura;
    return d.detail;
}

// A text cell at top 0.5 of band b, clipped to its width; direita right-aligns it.
report::Element& TfrmRelatorioDemonstrativo2::celula(report::Band& b, double x, double largura,
                                                     const QString& texto, bool direita, bool negrito,
                                                     double fonte) {
    report::Element& e = b.addText(x, 0.5, texto, largura, fonte, negrito);
    e.clip = true;
    if (direita)
        e.setAlignment(Qt::AlignRight | Qt::AlignTop);
    return e;
}

// The header takes the logo from the statement's bytes and leaves it empty when there are none.
// Below it come the customer, period, service and due-day pairs. The footer prints the time, the
// names and the page number. The competences follow, the first one without a forced page break.
report::PageModel TfrmRelatorioDemonstrativo2::prepara() {
    const Demonstrativo& d = m_demonstrativo;
    const double w = largura();
    qr.title = titulo();

    report::Band& h = qr.pageHeader;
    h.height = 32;
    QImage logo;
    if (!d.logo.isEmpty())
        logo.loadFromData(d.logo);
    h.addImage(QRectF(0, 0, 40, 18), logo, Qt::KeepAspectRatio).setName(QStringLiteral("imgLogoMarca"));
    h.addText(45, 3, titulo(), w - 90, 14, true).setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Each value starts 25 after its label and is clipped to largura.
    const auto par = [&h](double x, double y, const QString& rotulo, const QString& texto, double largura) {
        h.addText(x, y, rotulo, 0, 9, true);
        h.addText(x + 25, y, texto, largura, 9).clip = true;
    };
    par(0, 20, QStringLiteral("Cliente:"), d.nmCliente, 150);
    par(200, 20, QStringLiteral("Código:"), d.cdCliente, 50);
    par(0, 25, QStringLiteral("Período:"), d.textoPeriodo(), 80);
    par(105, 25, QStringLiteral("Serviço:"), d.nmServico, 70);
    par(200, 25, QStringLiteral("Dia do Vencto:"), d.vencimento, 50);
    // Lets a variant add its own header cells; the annual one adds the contract type.
    cabecalhoExtra(h, 15);
    h.addLine(0, 31, w, 31);

    report::Band& f = qr.pageFooter;
    f.height = 9;
    f.addLine(0, 0.5, w, 0.5);
    f.addText(0, 1.5, QStringLiteral("Data:"), 0, 8, true);
    // Evaluated when printing, so it shows when the pages were printed.
    f.addText(10, 1.5, QString(), 30, 8).expression = [this] {
        return qr.printTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
    // The company's name once, where the system is called after it.
    f.addText(50, 1.5, m_nomeSistema == d.nmEmpresaParametro ? QString() : m_nomeSistema, 90, 8)
        .setName(QStringLiteral("qrlUsuario"));
    f.addText(145, 1.5, d.nmEmpresaParametro, 100, 8);
    f.addText(w - 25, 1.5, QStringLiteral("Página"), 0, 8, true);
    f.addExpression(w - 12, 1.5, 12, [this] { return QString::number(qr.pageNumber()); })
        .setAlignment(Qt::AlignRight | Qt::AlignTop)
        .fontSize = 8;

    for (int i = 0; i < d.competencias.size(); ++i)
        competencia(d.competencias[i], i == 0);
    return qr.prepare();
}

// Adds one competence's bands in print order: heading, fixed fees with their total (1), readings
// with their total, the billing summary (2), what billing wrote (4), the software rental (3) and
// the grand total.
void TfrmRelatorioDemonstrativo2::competencia(const CompetenciaDemonstrativo& c, bool primeira) {
    const double w = largura();
    // The machine's columns, the same in the fixed fees and the readings.
    const auto equipamento = [](report::Band& b, const auto& l) {
        celula(b, XSetor, WSetor, l.setor);
        celula(b, XEquip, WEquip, l.equipamento);
        celula(b, XSerie, WSerie, l.serie);
        celula(b, XModelo, WModelo, l.modelo);
    };
    report::Band& g = faixa(8, QStringLiteral("QRGroup1"));
    // Every competence after the first starts on a new page.
    g.newPageBefore = !primeira;
    celula(g, 0, 25, QStringLiteral("Competência:"), false, true, 10);
    celula(g, 25, 30, c.texto, false, true, 10).setName(QStringLiteral("qrlCompetencia"));
    celula(g, 70, 30, rotuloEmpresa(), false, true, 10);
    celula(g, 100, 120, c.nossaEmpresa, false, false, 10).setName(QStringLiteral("qrlNossaEmpresa"));

    report::Band& fh = faixa(11, QStringLiteral("ChildBand2"));
    celula(fh, 0, 60, QStringLiteral("VALORES FIXOS"), false, true, 9);
    // The titles sit at 5.5, under "VALORES FIXOS" and above the rule at 10.5; the fee is
    // right-aligned in the quantity column.
    for (auto [x, l, t, dir] : {std::tuple{XSetor, WSetor, "Setor", false},
                                {XEquip, WEquip, "Equipamento", false},
                                {XSerie, WSerie, "Nº Série", false},
                                {XModelo, WModelo, "Modelo", false},
                                {XQtde, WQtde, "Taxa Fixa", true}}) {
        report::Element& e = celula(fh, x, l, QString::fromUtf8(t), dir, true);
        e.rect.moveTop(5.5);
    }
    fh.addLine(0, 10.5, w, 10.5);
    // One band per fixed fee.
    for (const LinhaValorFixo& l : c.fixos) {
        report::Band& b = faixa(4.5, QStringLiteral("QRSubDetail1"));
        equipamento(b, l);
        celula(b, XQtde, WQtde, valor(l.valor), true);
    }

    // With a readings title, the column titles move down from 8 to 13 to leave room for it at 7;
    // the band is 6 taller, so 19 or 14.
    const double yTitulos = tituloLeituras() ? 13 : 8;
    report::Band& ff = faixa(yTitulos + 6, QStringLiteral("QRChildBand1"));
    ff.addLine(XQtde - 60, 0.3, w, 0.3);
    celula(ff, XQtde - 60, 60, QStringLiteral("(1) TOTAL VALOR FIXO:"), true, true);
    celula(ff, XQtde, WQtde, valor(c.totalFixo), true, true);
    if (tituloLeituras())
        celula(ff, 0, 80, QStringLiteral("LEITURA DOS CONTADORES"), false, true, 9).rect.moveTop(7);
    for (auto [x, l, t, dir] : {std::tuple{XSetor, WSetor, "Setor", false},
                                {XEquip, WEquip, "Equipamento", false},
                                {XSerie, WSerie, "Nº Série", false},
                                {XModelo, WModelo, "Modelo", false},
                                {XData, WData, "Data Leitura", false},
                                {XAnterior, WAnterior, "Contador Anterior", true},
                                {XAtual, WAtual, "Contador Atual", true},
                                {XQtde, WQtde, "Qtde Consid.", true}}) {
        report::Element& e = celula(ff, x, l, QString::fromUtf8(t), dir, true);
        e.rect.moveTop(yTitulos);
    }
    ff.addLine(0, yTitulos + 5.5, w, yTitulos + 5.5);
    for (const LinhaLeitura& l : c.leituras) {
        report::Band& b = faixa(4.5, QStringLiteral("QRSubDetail2"));
        equipamento(b, l);
        celula(b, XData, WData, data(l.data));
        // An absent counter leaves its cell empty, and an estimated current reading gets the
        // prefix "(estimada) ".
        celula(b, XAnterior, WAnterior, l.anterior ? numero(*l.anterior, Quantidade) : QString(), true);
        celula(b, XAtual, WAtual,
               (l.estimada ? QStringLiteral("(estimada) ") : QString()) +
                   (l.atual ? numero(*l.atual, Quantidade) : QString()),
               true);
        celula(b, XQtde, WQtde, numero(l.considerada, Quantidade), true);
    }
    // The readings total is c.considerada as given, not summed from the lines above.
    report::Band& t = faixa(7, QStringLiteral("QRBand4"));
    t.addLine(XQtde - 40, 0.3, w, 0.3);
    celula(t, XQtde - 40, 40, QStringLiteral("TOTAL:"), true, true);
    celula(t, XQtde, WQtde, numero(c.considerada, Quantidade), true, true);

    resumo(c);
    faturamento(c);

    // The rental line (3) prints in every competence, even when it is zero.
    report::Band& s = faixa(7, QStringLiteral("ChildBand3"));
    celula(s, 100, 140, QStringLiteral("(3) VALOR DA LOCAÇÃO DO SOFTWARE"), true, true);
    celula(s, XQtde, WQtde, valor(c.locacaoSoftware), true, true);
    report::Band& tg = faixa(9, QStringLiteral("ChildBand4"));
    tg.addLine(XQtde - 60, 0.3, w, 0.3);
    // The formula shown depends on the billing: billed here it reads (1) + (3) + (4), billed under
    // another firm (1) + (3), and not billed there is none.
    if (c.faturada)
        celula(tg, XQtde - 120, 58,
               c.faturadaPor.isEmpty() ? QStringLiteral("(1) + (3) + (4)") : QStringLiteral("(1) + (3)"),
               true, false, 8)
            .rect.moveTop(1.2);
    celula(tg, XQtde - 60, 60, QStringLiteral("TOTAL GERAL:"), true, true, 10);
    // c.totalGeral is printed as given; the formula above only labels it.
    celula(tg, XQtde, WQtde, valor(c.totalGeral), true, true, 10).setName(QStringLiteral("qrlTotalGeral"));
}

namespace {

// Descrição / Qtde / Preço Unit. / Preço Total columns of the billing summary.
constexpr double XDescricao = 100, XQ = 170, WQ = 25, XPU = 197, WPU = 40;

void linhaResumo(report::Band& b, const QString& descricao, const QString& qtde, const QString& unitario,
                 const QString& total, bool negrito = false) {
    // One summary row: the description is clipped to 68 from x 100, ending before the quantity
    // column at 170; quantity, unit price and total are right-aligned, and negrito bolds all four.
    report::Element& e = b.addText(XDescricao, 0.5, descricao, 68, 8, negrito);
    e.clip = true;
    b.addText(XQ, 0.5, qtde, WQ, 8, negrito).setAlignment(Qt::AlignRight | Qt::AlignTop);
    b.addText(XPU, 0.5, unitario, WPU, 8, negrito).setAlignment(Qt::AlignRight | Qt::AlignTop);
    b.addText(XQtde, 0.5, total, WQtde, 8, negrito).setAlignment(Qt::AlignRight | Qt::AlignTop);
}

} // namespace

// Draws the contract terms and three billed lines, each showing a price only when its quantity is
// at least 1; the complementary line uses the normal price. The sub-total quantity is the sum of
// the three, e.g. 1000 + 200 + 50 = 1250, printed beside c.subTotal.
void TfrmRelatorioDemonstrativo2::resumo(const CompetenciaDemonstrativo& c) {
    const double w = largura();
    report::Band& r = faixa(16, QStringLiteral("ChildBand1"));
    r.addText(0, 1, QStringLiteral("RESUMO PARA FATURAMENTO"), 0, 10, true);
    r.addText(0, 6, QStringLiteral("Condições Contratuais"), 0, 8, true);
    r.addText(0, 10.5, QStringLiteral("Qtde Franquia:"), 0, 8, true);
    r.addText(25, 10.5, numero(c.franquia), 25, 8).setAlignment(Qt::AlignRight | Qt::AlignTop);
    report::Band& cab = r;
    cab.addText(XDescricao, 10.5, QStringLiteral("Descrição"), 60, 8, true);
    cab.addText(XQ, 10.5, QStringLiteral("Qtde"), WQ, 8, true).setAlignment(Qt::AlignRight | Qt::AlignTop);
    cab.addText(XPU, 10.5, QStringLiteral("Preço Unit."), WPU, 8, true)
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    cab.addText(XQtde, 10.5, QStringLiteral("Preço Total"), WQtde, 8, true)
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    r.addLine(XDescricao, 15.5, w, 15.5);
    linhaResumo(faixa(4.5), QStringLiteral("Produto Normal"), numero(c.normal),
                preco(c.precoNormal, c.normal), valor(c.valorNormal));
    linhaResumo(faixa(4.5), QStringLiteral("Excedente"), numero(c.excedente),
                preco(c.precoExcedente, c.excedente), valor(c.valorExcedente));
    linhaResumo(faixa(4.5), QStringLiteral("Complementar"), numero(c.complementar),
                preco(c.precoNormal, c.complementar), valor(c.valorComplementar));
    report::Band& st = faixa(6);
    st.addLine(XDescricao, 0.3, w, 0.3);
    linhaResumo(st, QStringLiteral("(2) SUB-TOTAL:"), numero(c.normal + c.excedente + c.complementar),
                QString(), valor(c.subTotal), true);
}

namespace {

// A whole quantity prints with the integer mask, e.g. 12, and any fraction with the two-decimal
// money mask, e.g. 12.5.
QString quantidadeFaturada(const Decimal& q) {
    const bool inteira = q.rescaled(0) == q;
    return displayformat::formatNumber(q, inteira ? Inteiro : Valor);
}

} // namespace

// What the billing wrote for the competence, row by row: once billed, its total is what the
// customer is charged.
void TfrmRelatorioDemonstrativo2::faturamento(const CompetenciaDemonstrativo& c) {
    const double w = largura();
    // Three cases: a competence not yet billed gets a notice; one billed under another firm names
    // that firm; otherwise the billing lines print with their total (4).
    if (!c.faturada) {
        report::Band& b = faixa(7, QStringLiteral("qrbNaoFaturada"));
        b.addText(0, 1.5, QStringLiteral("Competência ainda não faturada"), 0, 9, true)
            .setName(QStringLiteral("qrlNaoFaturada"));
        return;
    }
    if (!c.faturadaPor.isEmpty()) {
        report::Band& b = faixa(12, QStringLiteral("qrbResumoFaturamento"));
        b.addText(0, 1.5, QStringLiteral("Resumo do Faturamento"), 0, 10, true)
            .setName(QStringLiteral("qrlResumoFaturamento"));
        b.addText(
             0, 6.5,
             QStringLiteral("Os serviços desta competência estão faturados no demonstrativo da empresa %1.")
                 .arg(c.faturadaPor),
             w, 8)
            .setName(QStringLiteral("qrlFaturadaPor"));
        return;
    }
    // The billing lines reuse the summary's Qtde, Preço Unit. and total columns; type, head office
    // and sector fill the space to their left, the sector ending at 164.
    constexpr double XTipo = 0, WTipo = 40, XSede = 42, WSede = 25, XSetorF = 69, WSetorF = 95;
    report::Band& h = faixa(12, QStringLiteral("qrbResumoFaturamento"));
    h.addText(0, 1.5, QStringLiteral("Resumo do Faturamento"), 0, 10, true)
        .setName(QStringLiteral("qrlResumoFaturamento"));
    for (auto [x, l, t, dir] : {std::tuple{XTipo, WTipo, "Tipo Cobrança", false},
                                {XSede, WSede, "Sede", false},
                                {XSetorF, WSetorF, "Setor", false},
                                {XQ, WQ, "Qtde", true},
                                {XPU, WPU, "Preço Unit.", true},
                                {XQtde, WQtde, "Valor", true}}) {
        report::Element& e = celula(h, x, l, QString::fromUtf8(t), dir, true);
        e.rect.moveTop(6.5);
    }
    h.addLine(0, 11.5, w, 11.5);
    for (const LinhaFaturamento& l : c.faturamento) {
        report::Band& b = faixa(4.5, QStringLiteral("qrbLinhaFaturamento"));
        celula(b, XTipo, WTipo, l.tipoCobranca);
        celula(b, XSede, WSede, l.sede);
        celula(b, XSetorF, WSetorF, l.setor);
        celula(b, XQ, WQ, quantidadeFaturada(l.quantidade), true);
        celula(b, XPU, WPU, displayformat::formatNumber(l.precoUnitario, Preco), true);
        celula(b, XQtde, WQtde, valor(l.valor), true);
    }
    // (4) is c.totalFaturado, printed as given.
    report::Band& t = faixa(7, QStringLiteral("qrbTotalFaturado"));
    t.addLine(XQtde - 60, 0.3, w, 0.3);
    celula(t, XQtde - 80, 80, QStringLiteral("(4) TOTAL FATURADO:"), true, true);
    celula(t, XQtde, WQtde, valor(c.totalFaturado), true, true).setName(QStringLiteral("qrlTotalFaturado"));
}

// Without annual data, every line is built from a default-constructed ContratoAnual. The deviation
// text is added only when desvio is set, with its sign in words because porcento drops it; e.g. -5
// reads " (5 % abaixo da previsão mensal)". The list always has seven lines.
QStringList linhasContratoAnual(const CompetenciaDemonstrativo& c) {
    const ContratoAnual a = c.anual.value_or(ContratoAnual{});
    QString desvio;
    if (a.desvio) {
        const int sinal = a.desvio->isZero() ? 0 : (a.desvio->isNegative() ? -1 : 1);
        desvio = QStringLiteral(" (") + porcento(a.desvio) +
                 (sinal > 0   ? QStringLiteral(" acima da previsão mensal)")
                  : sinal < 0 ? QStringLiteral(" abaixo da previsão mensal)")
                              : QStringLiteral(" dentro da previsão mensal)"));
    }
    return {
        QStringLiteral("Vigência de %1 a %2 (%3 dias)")
            .arg(data(a.inicioContrato), data(a.fimContrato), numero(a.diasContrato)),
        QStringLiteral("Qtde total contratada: %1 Cópias").arg(numero(c.franquia)),
        QStringLiteral("Média mensal prevista: %1 Cópias / mês")
            .arg(displayformat::formatNumber(a.previsaoMensal, Inteiro)),
        QStringLiteral("Cobrança de %1 a %2 (%3 dias)")
            .arg(data(a.inicioCobranca), data(a.fimCobranca), numero(a.diasCobranca)),
        QStringLiteral("Qtde de Cópias no Mês: %1").arg(numero(c.considerada)) + desvio,
        QStringLiteral("Período Acumulado: %1 dias (%2 do período contratado)")
            .arg(numero(a.diasAcumulados), porcento(a.percentualPeriodo)),
        QStringLiteral("Qtde de Cópias Acumuladas: %1 (%2 da qtde contratada)")
            .arg(numero(a.acumulada), porcento(a.percentualContratado)),
    };
}

// The seven lines run 4.2 apart from 10.5, with the column titles 1 below them. The band height,
// 12 + 4.2 × 7 + 6 = 47.4, leaves room for the rule at 10.5 + 29.4 + 1 + 5 = 45.9. Unlike the base
// summary, there is no complementary line, prices print without the quantity check, and the
// sub-total quantity is c.considerada.
void TfrmRelatorioDemonstravivoAnual::resumo(const CompetenciaDemonstrativo& c) {
    const double w = largura();
    const QStringList linhas = linhasContratoAnual(c);
    report::Band& r = faixa(12 + 4.2 * linhas.size() + 6, QStringLiteral("ChildBand1"));
    r.addText(0, 1, QStringLiteral("RESUMO PARA FATURAMENTO"), 0, 10, true);
    r.addText(0, 6, QStringLiteral("INFORMATIVO DO CONTRATO ANUAL"), 0, 8, true);
    double y = 10.5;
    for (const QString& l : linhas) {
        r.addText(0, y, l, 160, 8).clip = true;
        y += 4.2;
    }
    y += 1;
    r.addText(XDescricao, y, QStringLiteral("Descrição"), 60, 8, true);
    r.addText(XQ, y, QStringLiteral("Qtde"), WQ, 8, true).setAlignment(Qt::AlignRight | Qt::AlignTop);
    r.addText(XPU, y, QStringLiteral("Preço Unit."), WPU, 8, true)
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    r.addText(XQtde, y, QStringLiteral("Preço Total"), WQtde, 8, true)
        .setAlignment(Qt::AlignRight | Qt::AlignTop);
    r.addLine(XDescricao, y + 5, w, y + 5);
    linhaResumo(faixa(4.5), QStringLiteral("Cópias Normais no Mês"), numero(c.normal),
                displayformat::formatNumber(c.precoNormal, Preco), valor(c.valorNormal));
    linhaResumo(faixa(4.5), QStringLiteral("Cópias Excedentes no Mês"), numero(c.excedente),
                displayformat::formatNumber(c.precoExcedente, Preco), valor(c.valorExcedente));
    report::Band& st = faixa(6);
    st.addLine(XDescricao, 0.3, w, 0.3);
    linhaResumo(st, QStringLiteral("(2) SUB-TOTAL"), numero(c.considerada), QString(), valor(c.subTotal),
                true);
}
