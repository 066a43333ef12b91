#include "reports/gui/TfrmImpressaoEnvelope.h"

#include "reports/TfrmImpressaoEtiquetaPessoa.h"
#include "reports/engine/gui/ReportPreview.h"
#include "reports/gui/TfrmImpressaoEnvelopeNovo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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

TfrmImpressaoEnvelope::TfrmImpressaoEnvelope(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmImpressaoEnvelope"));
    setWindowTitle(u8("Impressão de Envelope"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    const EditsEndereco e = EditsEndereco::monta(this);
    EditNomePessoa = e.nome;
    EditNomeContato = e.contato;
    EditLogradouro = e.logradouro;
    EditNumero = e.numero;
    EditComplemento = e.complemento;
    EditBairro = e.bairro;
    EditCidade = e.cidade;
    EditEstado = e.estado;
    EditCEP = e.cep;

    auto* saltar = new QHBoxLayout;
    saltar->addWidget(rotulo(QStringLiteral("Saltar"), "Label1", this));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setRange(0, 999);
    SpinEdit1->setValue(0);
    saltar->addWidget(SpinEdit1);
    saltar->addWidget(rotulo(u8("Etiquetas na Primeira Página"), "Label2", this));
    saltar->addStretch();
    v->addLayout(saltar);

    // The envelope controls of the dialog's first use.
    chkImpressoraLazer = new QCheckBox(QStringLiteral("Impressora Laser"), this);
    chkImpressoraLazer->setObjectName(QStringLiteral("chkImpressoraLazer"));
    v->addWidget(chkImpressoraLazer);
    RdgModelo = new QGroupBox(QStringLiteral("Modelo"), this);
    RdgModelo->setObjectName(QStringLiteral("RdgModelo"));
    auto* rl = new QHBoxLayout(RdgModelo);
    rl->addWidget(new QRadioButton(u8("Destinatário"), RdgModelo));
    rl->addWidget(new QRadioButton(QStringLiteral("Remetente"), RdgModelo));
    v->addWidget(RdgModelo);
    Label14 = rotulo(QStringLiteral("Envelope 23 x 11,5 cm"), "Label14", this);
    Label4 = rotulo(QStringLiteral("Alimentar o envelope pelo centro"), "Label4", this);
    Label13 = rotulo(QStringLiteral("com a aba para baixo"), "Label13", this);
    for (QLabel* l : {Label14, Label4, Label13})
        v->addWidget(l);

    Lbl_UsarEtiquetas =
        rotulo(QStringLiteral("Usar Etiquetas Tamanho 2,54 cm x 10,16 cm"), "Lbl_UsarEtiquetas", this);
    Label15 = rotulo(QStringLiteral("em Folhas no Tamanho Carta"), "Label15", this);
    v->addWidget(Lbl_UsarEtiquetas);
    v->addWidget(Label15);
    Lbl_UsarEtiquetas->hide();
    Label15->hide();

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnImprimir->setAutoDefault(false);
    btnFechar->setAutoDefault(false);
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnFechar);
    v->addLayout(botoes);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmImpressaoEnvelope::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject); // Esc does the same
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

void TfrmImpressaoEnvelope::preenche(const EnderecoImpressao& endereco) {
    EditsEndereco{EditNomePessoa, EditNomeContato, EditLogradouro, EditNumero, EditComplemento,
                  EditBairro,     EditCidade,      EditEstado,     EditCEP}
        .preenche(endereco);
}

EnderecoImpressao TfrmImpressaoEnvelope::endereco() const {
    return EditsEndereco{EditNomePessoa, EditNomeContato, EditLogradouro, EditNumero, EditComplemento,
                         EditBairro,     EditCidade,      EditEstado,     EditCEP}
        .endereco();
}

void TfrmImpressaoEnvelope::btnImprimirClick() {
    EditCEP->setText(FormataCEP(EditCEP->text()));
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
