/*
 * Lays out the addressee sheet of a twice-folded A4 in its constructor: one band as tall as the
 * printable area holds the bold caption, the shared address block and a fold line across the page.
 */
#include "TfrmRelatorioImpressaoEnvelope2Dobras.h"

#include "reports/TfrmRelatorioImpressaoEnvelopeNovo.h"

namespace {

constexpr double Fonte = 10;
constexpr double Topo = 54.2;
constexpr double Entrelinha = 4.4;
constexpr double Esquerda = 82.0;

} // namespace

TfrmRelatorioImpressaoEnvelope2Dobras::TfrmRelatorioImpressaoEnvelope2Dobras(const EnderecoImpressao& e) {
    QuickRep1.title = QStringLiteral("Impressão do Envelope de Destinatário - 2 Dobras");
    QuickRep1.setPage(QPageSize::A4, QPageLayout::Portrait, QMarginsF(5, 5, 5, 5));
    const QSizeF area = QuickRep1.printableSize();
    report::Band& b = QuickRep1.titleBand;
    b.height = area.height();

    b.addText(57.8, Topo, QStringLiteral("Destinatário:"), 0, Fonte, true)
        .setName(QStringLiteral("lblLegenda"));
    // Six tops 4.4 mm apart from Topo (54.2, 58.6, 63.0, 67.4, 71.8, 76.2), one for each line the
    // address block expects.
    double topos[6];
    for (int i = 0; i < 6; ++i)
        topos[i] = Topo + i * Entrelinha;
    blocoEnderecoEnvelope(b, e, Esquerda, topos);
    b.addLine(0, 94.8, area.width(), 94.8).setName(QStringLiteral("linDobra"));
    b.addText(Esquerda, 98.3, QStringLiteral("Dobrar aqui"), 0, 8).setName(QStringLiteral("lblDobrar"));
}
