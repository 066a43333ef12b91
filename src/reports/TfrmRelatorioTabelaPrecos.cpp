/*
 * Prints a customer's price table on the shared standard report. The constructor adds the
 * customer's name, the annual-contract tag and five column titles to the header band, then one
 * detail line per row of the price dataset, using the same x positions so each title sits over its
 * field. preparaRelatorio refreshes the name and shows the tag by contract type before printing.
 */
#include "TfrmRelatorioTabelaPrecos.h"

namespace {

const QString MascaraPreco = QStringLiteral("##0.00000000");
const QString MascaraFranquia = QStringLiteral("###,###");

} // namespace

TfrmRelatorioTabelaPrecos::TfrmRelatorioTabelaPrecos(Transaction& transaction, const QString& nomeSistema,
                                                     DatasetBase& precos, const Cliente& cliente)
    : TfrmRelFortesPadrao(transaction, nomeSistema), m_cliente(cliente) {
    setTitulo(QString::fromUtf8("Tabela de Preços"));
    const double w = RLReport1.printableSize().width();
    const double y = AlturaCabecalho;

    // The header grows 17 mm past the inherited AlturaCabecalho: name at y, titles at y+9, rule at
    // y+14.5.
    RLBand1.height = y + 17;
    // Width w-60 with clipping keeps a long name from running under the contract tag, which starts
    // at w-55.
    RLLabel2 = &RLBand1.addText(0, y, cliente.nmPesquisa, w - 60, 11, true);
    RLLabel2->setName(QStringLiteral("RLLabel2"));
    RLLabel2->clip = true;
    RLLabel3 = &RLBand1.addText(w - 55, y + 1, QStringLiteral("Tipo de Contrato: Anual"), 55, 9, true);
    RLLabel3->setName(QStringLiteral("RLLabel3"));
    RLLabel3->setAlignment(Qt::AlignRight | Qt::AlignTop);

    // Columns: code, service, normal price, franchise, excess price.
    const double xCodigo = 0, wCodigo = 14;
    const double xServico = 18, wServico = 72;
    const double xNormal = 92, wNormal = 30;
    const double xFranquia = 124, wFranquia = 26;
    // The last column takes whatever is left of the printable width.
    const double xExcedente = 152, wExcedente = w - 152;
    const double yTitulos = y + 9;
    const auto titulo = [&](double x, double largura, const char* texto, bool direita) {
        report::Element& e = RLBand1.addText(x, yTitulos, QString::fromUtf8(texto), largura, 9, true);
        if (direita)
            e.setAlignment(Qt::AlignRight | Qt::AlignTop);
    };
    titulo(xCodigo, wCodigo, "Código", true);
    titulo(xServico, wServico, "Serviço", false);
    titulo(xNormal, wNormal, "Preço Normal", true);
    titulo(xFranquia, wFranquia, "Qtde. Franquia", true);
    titulo(xExcedente, wExcedente, "Preço Excedente", true);
    RLBand1.addLine(0, yTitulos + 5.5, w, yTitulos + 5.5);

    // The data band walks the caller's dataset as given; its order and filter stay with whoever
    // owns it.
    report::DataBand& dados = RLReport1.addData(&precos, QStringLiteral("RLBand2"));
    report::Band& d = dados.detail;
    d.height = 5;
    const auto campo = [&](double x, double largura, const char* nome, const QString& mascara, bool direita) {
        report::Element& e = d.addField(x, 0.5, largura, precos, QLatin1String(nome), mascara);
        e.clip = true;
        if (direita)
            e.setAlignment(Qt::AlignRight | Qt::AlignTop);
    };
    campo(xCodigo, wCodigo, "CD_SERVICO", {}, true);
    campo(xServico, wServico, "NM_SERVICO", {}, false);
    campo(xNormal, wNormal, "PC_NORMAL", MascaraPreco, true);
    campo(xFranquia, wFranquia, "QT_FRANQUIA", MascaraFranquia, true);
    campo(xExcedente, wExcedente, "PC_EXCEDENTE", MascaraPreco, true);
}

void TfrmRelatorioTabelaPrecos::preparaRelatorio() {
    RLLabel2->text = m_cliente.nmPesquisa;
    // The tag hides for any tpContrato other than "A", the empty one included.
    RLLabel3->visible = m_cliente.tpContrato == QLatin1String("A");
}
