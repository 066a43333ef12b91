/*
 * Builds the envelope page and the address block it shares with the folded sheet. The constructor
 * picks one of two fixed position sets by printer model, then adds the caption, the optional logo
 * and the block to a single band filling the printable height. blocoEnderecoEnvelope only appends
 * named text elements at the given left edge and tops.
 */
#include "TfrmRelatorioImpressaoEnvelopeNovo.h"

namespace {

constexpr double FonteEnvelope = 10;
constexpr double DistanciaContato = 8;

struct Posicoes {
    double legendaTopo, legendaEsquerda;
    double logoTopo, logoEsquerda;
    double linhas[6]; // name, "A/C:", street, complement/district, city/state, postal code
    double esquerda;
};

// Positions in millimetres; the Laserjet set puts the block much lower on the sheet (first line at
// 172.9 against 70.6).
constexpr Posicoes Laserjet{172.9, 146.0, 164.5, 91.7, {172.9, 177.3, 182.1, 186.5, 191.4, 195.8}, 168.9};
constexpr Posicoes Deskjet{70.6, 138.9, 61.7, 79.4, {70.6, 75.0, 79.4, 83.8, 88.2, 92.6}, 165.4};

} // namespace

TfrmRelatorioImpressaoEnvelopeNovo::TfrmRelatorioImpressaoEnvelopeNovo(const EnderecoImpressao& e, int modelo,
                                                                       bool imprimeLogo, const QImage& logo) {
    QuickRep1.title = QStringLiteral("Impressão do Envelope de Destinatário");
    QuickRep1.setPage(QPageSize::A4, QPageLayout::Landscape, QMarginsF(5, 5, 5, 5));
    // Any model other than 1 or 4, unknown ones included, gets the Deskjet positions.
    const Posicoes& p = modeloLaserjet(modelo) ? Laserjet : Deskjet;
    report::Band& b = QuickRep1.titleBand;
    b.height = QuickRep1.printableSize().height();

    b.addText(p.legendaEsquerda, p.legendaTopo,
              modeloRemetente(modelo) ? QStringLiteral("Remetente:") : QStringLiteral("Destinatário:"), 0,
              FonteEnvelope, true)
        .setName(QStringLiteral("lblLegenda"));
    // A null image adds nothing, so asking for the logo without one still prints the envelope.
    if (imprimeLogo && !logo.isNull())
        b.addImage(QRectF(p.logoEsquerda, p.logoTopo, 48.9, 34.8), logo).setName(QStringLiteral("imgLogo"));
    blocoEnderecoEnvelope(b, e, p.esquerda, p.linhas);
}

void blocoEnderecoEnvelope(report::Band& b, const EnderecoImpressao& e, double esquerda,
                           const double (&topos)[6]) {
    const auto linha = [&](int i, const QString& texto, const char* nome) {
        b.addText(esquerda, topos[i], texto, 0, FonteEnvelope).setName(QLatin1String(nome));
    };
    linha(0, e.nome, "lblNome");
    // The label goes with a blank contact; the contact itself prints as typed.
    linha(1, e.temContato() ? QStringLiteral("A/C:") : QString(), "lblAC");
    // Added even for a blank contact, so lblContato exists on every envelope; it shares the "A/C:"
    // line's top, 8 mm to its right.
    b.addText(esquerda + DistanciaContato, topos[1], e.contato, 0, FonteEnvelope)
        .setName(QStringLiteral("lblContato"));
    linha(2, e.linhaLogradouro(), "lblLogradouro");
    linha(3, e.linhaBairro(), "lblBairro");
    linha(4, e.linhaCidadeEnvelope(), "lblCidade");
    linha(5, FormataCEP(e.cep.trimmed()), "lblCEP");
}
