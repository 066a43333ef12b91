/*
 * Builds the frame that the descendant reports share. The constructor lays out the header and
 * footer bands and hooks two before-print callbacks. `RLReport1BeforePrint` reads the parameter
 * row into `m_parametros`, which `RLBand3BeforePrint` then copies into the footer labels.
 * `prepara` runs the virtual `preparaRelatorio` before preparing the report.
 */
#include "TfrmRelFortesPadrao.h"

// `RLBand1` and `RLBand3` are references bound to the report's own bands. This depends on
// `RLReport1` being declared before them, so that it is constructed first.
TfrmRelFortesPadrao::TfrmRelFortesPadrao(Transaction& transaction, const QString& nomeSistema)
    : RLBand1(RLReport1.pageHeader), RLBand3(RLReport1.pageFooter), m_transaction(transaction),
      m_nomeSistema(nomeSistema) {
    RLReport1.title = QStringLiteral("Relatório Fortes Padrão");
    // Bottom margin 20 as the base was designed.
    RLReport1.setPage(QPageSize::A4, QPageLayout::Portrait, QMarginsF(10, 10, 10, 20));
    const double w = RLReport1.printableSize().width();

    RLBand1.height = AlturaCabecalho;
    // The grey bar is 20 high, inside the 22 reserved by `AlturaCabecalho`.
    RLDraw1 = &RLBand1.addRect(QRectF(0, 0, w, 20), QColor(0xc0, 0xc0, 0xc0), 0);
    RLDraw1->name = QStringLiteral("RLDraw1");
    // The image starts empty; the logo is assigned only when the report is about to print.
    RLImage1 = &RLBand1.addImage(QRectF(1, 1, 40, 18), QImage());
    RLImage1->name = QStringLiteral("RLImage1");
    RLLabel1 = &RLBand1.addText(45, 6, QStringLiteral("Relatorio Padrao"), w - 47, 14, true);
    RLLabel1->name = QStringLiteral("RLLabel1");
    RLLabel1->alignment = Qt::AlignHCenter | Qt::AlignTop;

    RLBand3.height = 10;
    RLBand3.addLine(0, 0.5, w, 0.5);
    RLLabel9 = &RLBand3.addText(0, 1.5, QString(), w / 2, 8);
    RLLabel9->name = QStringLiteral("RLLabel9");
    RLLabel10 = &RLBand3.addText(0, 5.5, QString(), w / 2, 8);
    RLLabel10->name = QStringLiteral("RLLabel10");
    RLBand3.addText(w - 75, 1.5, QStringLiteral("Data:"), 0, 8, true);
    RLLabel12 = &RLBand3.addText(w - 65, 1.5, QString(), 30, 8);
    RLLabel12->name = QStringLiteral("RLLabel12");
    RLBand3.addText(w - 30, 1.5, QStringLiteral("Página:"), 0, 8, true);
    // The page number is evaluated whenever the footer is drawn, so each page shows its own
    // number.
    RLSystemInfo1 =
        &RLBand3.addExpression(w - 15, 1.5, 15, [this] { return QString::number(RLReport1.pageNumber()); });
    RLSystemInfo1->name = QStringLiteral("RLSystemInfo1");
    RLSystemInfo1->fontSize = 8;
    RLSystemInfo1->alignment = Qt::AlignRight | Qt::AlignTop;

    // The callbacks capture `this`. Copying is deleted, so a copy can never carry callbacks that
    // point back to the original object.
    RLReport1.beforePrint = [this] { RLReport1BeforePrint(); };
    RLBand3.beforePrint = [this](report::Band&) { RLBand3BeforePrint(); };
}

void TfrmRelFortesPadrao::setTitulo(const QString& titulo) {
    RLLabel1->text = titulo;
    RLReport1.title = titulo;
}

void TfrmRelFortesPadrao::RLReport1BeforePrint() {
    // The parameter row is read again on every print, so a changed logo or company name shows
    // without rebuilding the report.
    m_parametros = ParametrosRelatorio::le(m_transaction, m_nomeSistema);
    RLImage1->image = m_parametros.logo;
    // The title is copied back from the label text, so a change made directly to `RLLabel1->text`
    // also reaches the export file name.
    RLReport1.title = RLLabel1->text;
}

void TfrmRelFortesPadrao::RLBand3BeforePrint() {
    RLLabel9->text = m_parametros.nomeEmpresa;
    RLLabel10->text = m_parametros.nomeSistema;
    RLLabel12->text = RLReport1.printTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

report::PageModel TfrmRelFortesPadrao::prepara() {
    preparaRelatorio();
    return RLReport1.prepare();
}
