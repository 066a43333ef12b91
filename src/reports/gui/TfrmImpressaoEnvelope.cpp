#include "reports/gui/TfrmImpressaoEnvelope.h"

#include "reports/TfrmImpressaoEtiquetaPessoa.h"
#include "reports/engine/gui/ReportPreview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString u8(const char* t) {
    return QString::fromUtf8(t);
}

QLabel* rotulo(const QString& texto, const char* nome, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setObjectName(QLatin1String(nome));
    return l;
}

} // namespace

TfrmImpressaoEnvelope::TfrmImpressaoEnvelope(QWidget* parent) : DialogoEndereco(parent) {
    setObjectName(QStringLiteral("frmImpressaoEnvelope"));
    setWindowTitle(u8("Impressão de Envelope"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* saltar = new QHBoxLayout;
    saltar->addWidget(rotulo(QStringLiteral("Saltar"), "Label1", this));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 999);
    SpinEdit1->setValue(0);
    saltar->addWidget(SpinEdit1);
    saltar->addWidget(rotulo(u8("Etiquetas na Primeira Página"), "Label2", this));
    saltar->addStretch();
    corpo->addLayout(saltar);

    // The envelope controls of the dialog's first use.
    chkImpressoraLazer = new QCheckBox(QStringLiteral("Impressora Laser"), this);
    chkImpressoraLazer->setObjectName(QStringLiteral("chkImpressoraLazer"));
    corpo->addWidget(chkImpressoraLazer);
    RdgModelo = new QGroupBox(QStringLiteral("Modelo"), this);
    RdgModelo->setObjectName(QStringLiteral("RdgModelo"));
    auto* rl = new QHBoxLayout(RdgModelo);
    rl->addWidget(new QRadioButton(u8("Destinatário"), RdgModelo));
    rl->addWidget(new QRadioButton(QStringLiteral("Remetente"), RdgModelo));
    corpo->addWidget(RdgModelo);
    Label14 = rotulo(QStringLiteral("Envelope 23 x 11,5 cm"), "Label14", this);
    Label4 = rotulo(QStringLiteral("Alimentar o envelope pelo centro"), "Label4", this);
    Label13 = rotulo(QStringLiteral("com a aba para baixo"), "Label13", this);
    Lbl_UsarEtiquetas =
        rotulo(QStringLiteral("Usar Etiquetas Tamanho 2,54 cm x 10,16 cm"), "Lbl_UsarEtiquetas", this);
    Label15 = rotulo(QStringLiteral("em Folhas no Tamanho Carta"), "Label15", this);
    for (QLabel* l : {Label14, Label4, Label13, Lbl_UsarEtiquetas, Label15})
        corpo->addWidget(l);
    Lbl_UsarEtiquetas->hide();
    Label15->hide();
}

void TfrmImpressaoEnvelope::modoEtiqueta() {
    setWindowTitle(u8("Impressão de Etiqueta"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkImpressoraLazer, Label14, Label4, Label13, RdgModelo})
        w->hide();
    Lbl_UsarEtiquetas->show();
    Label15->show();
    adjustSize();
}

void TfrmImpressaoEnvelope::btnImprimirClick() {
    EditCEPExit();
    report::ReportPreview::exec(TfrmImpressaoEtiquetaPessoa(endereco(), SpinEdit1->value()).prepara(), {},
                                this);
}

void TfrmImpressaoEnvelope::fechou() {
    if (m_fechou)
        return;
    m_fechou = true;
    if (aoFechar)
        aoFechar();
}

void TfrmImpressaoEnvelope::closeEvent(QCloseEvent* event) {
    fechou();
    QDialog::closeEvent(event);
}

void TfrmImpressaoEnvelope::done(int result) {
    fechou();
    QDialog::done(result);
}
