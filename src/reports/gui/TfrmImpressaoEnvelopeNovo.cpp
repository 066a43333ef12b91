/*
 * Builds the newer envelope dialog, where the user picks one of five print models and can add the
 * company logo. The A4 two-fold model uses its own report. Every other model index goes to
 * TfrmRelatorioImpressaoEnvelopeNovo together with the logo choice. The result is previewed
 * modally.
 */
#include "reports/gui/TfrmImpressaoEnvelopeNovo.h"

#include "dialogs/Dialogs.h"
#include "reports/TfrmRelatorioImpressaoEnvelope2Dobras.h"
#include "reports/TfrmRelatorioImpressaoEnvelopeNovo.h"
#include "reports/engine/gui/ReportPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString u8(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

TfrmImpressaoEnvelopeNovo::TfrmImpressaoEnvelopeNovo(const QImage& logo, QWidget* parent)
    : DialogoEndereco(parent), m_logo(logo) {
    setObjectName(QStringLiteral("frmImpressaoEnvelopeNovo"));
    setWindowTitle(u8("Impressão de Envelope"));
    auto* modelo = new QHBoxLayout;
    modelo->addWidget(new QLabel(u8("Modelo para impressão:"), this));
    lk_modelorelatorio = new QComboBox(this);
    lk_modelorelatorio->setObjectName(QStringLiteral("lk_modelorelatorio"));
    lk_modelorelatorio->addItems({u8("Destinatário - Envelope 23 x 11,5 cm - Deskjet"),
                                  u8("Destinatário - Envelope 23 x 11,5 cm - Laserjet"),
                                  u8("Destinatário - A4 com 2 dobras"),
                                  u8("Remetente - Envelope 23 x 11,5 cm - Deskjet"),
                                  u8("Remetente - Envelope 23 x 11,5 cm - Laserjet")});
    lk_modelorelatorio->setPlaceholderText(u8("<Selecione um modelo para a impressão>"));
    // Index -1 shows the placeholder, so no model is chosen until the user picks one.
    lk_modelorelatorio->setCurrentIndex(-1);
    modelo->addWidget(lk_modelorelatorio, 1);
    corpo->addLayout(modelo);
    cbLogoMarca = new QCheckBox(QStringLiteral("Imprimir Logo Marca da Empresa"), this);
    cbLogoMarca->setObjectName(QStringLiteral("cbLogoMarca"));
    corpo->addWidget(cbLogoMarca);
}

// With no model chosen, an error is shown and nothing is printed. Index 2, the A4 with two folds,
// uses the two-fold report, which takes only the address. Indexes 0, 1, 3 and 4 are passed
// unchanged as the model number.
void TfrmImpressaoEnvelopeNovo::btnImprimirClick() {
    const int modelo = lk_modelorelatorio->currentIndex();
    if (modelo < 0) {
        Dialogs::instance().error(u8("Selecione um Modelo para Impressão."), u8("Aviso do istema"));
        return;
    }
    EditCEPExit();
    report::PageModel pagina =
        modelo == 2 ? TfrmRelatorioImpressaoEnvelope2Dobras(endereco()).prepara()
                    : TfrmRelatorioImpressaoEnvelopeNovo(endereco(), modelo, cbLogoMarca->isChecked(), m_logo)
                          .prepara();
    report::ReportPreview::exec(std::move(pagina), {}, this);
}
