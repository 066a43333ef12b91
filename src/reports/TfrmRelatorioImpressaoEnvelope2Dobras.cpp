#include "TfrmRelatorioImpressaoEnvelope2Dobras.h"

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
    const QString linhas[] = {e.nome,
                              e.temContato() ? QStringLiteral("A/C:") : QString(),
                              e.linhaLogradouro(),
                              e.linhaBairro(),
                              e.linhaCidadeEnvelope(),
                              e.cep};
    const char* nomes[] = {"lblNome", "lblAC", "lblLogradouro", "lblBairro", "lblCidade", "lblCEP"};
    for (int i = 0; i < 6; ++i)
        b.addText(Esquerda, Topo + i * Entrelinha, linhas[i], 0, Fonte).setName(QLatin1String(nomes[i]));
    b.addText(Esquerda + 8, Topo + Entrelinha, e.contato, 0, Fonte).setName(QStringLiteral("lblContato"));
    b.addLine(0, 94.8, area.width(), 94.8).setName(QStringLiteral("linDobra"));
    b.addText(Esquerda, 98.3, QStringLiteral("Dobrar aqui"), 0, 8).setName(QStringLiteral("lblDobrar"));
}
