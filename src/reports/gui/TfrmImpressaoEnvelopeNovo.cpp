#include "reports/gui/TfrmImpressaoEnvelopeNovo.h"

#include "framework/Dialogs.h"
#include "reports/TfrmRelatorioImpressaoEnvelope2Dobras.h"
#include "reports/TfrmRelatorioImpressaoEnvelopeNovo.h"
#include "reports/engine/gui/ReportPreview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString u8(const char* t) {
    return QString::fromUtf8(t);
}

QLineEdit* edit(QWidget* parent, const char* nome) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nome));
    return e;
}

} // namespace

EditsEndereco EditsEndereco::monta(QWidget* parent) {
    EditsEndereco e{
        edit(parent, "EditNomePessoa"), edit(parent, "EditNomeContato"), edit(parent, "EditLogradouro"),
        edit(parent, "EditNumero"),     edit(parent, "EditComplemento"), edit(parent, "EditBairro"),
        edit(parent, "EditCidade"),     edit(parent, "EditEstado"),      edit(parent, "EditCEP")};
    e.estado->setMaxLength(2);
    QObject::connect(e.estado, &QLineEdit::textEdited, e.estado, [c = e.estado](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = c->cursorPosition();
            c->setText(t.toUpper());
            c->setCursorPosition(pos);
        }
    });
    // 8 digits as typed; the customer form hands the code over already as 12345-678.
    e.cep->setMaxLength(9);
    auto* g = new QGridLayout;
    const auto linha = [&](int row, int col, const QString& rotulo, QLineEdit* campo, int span = 1) {
        g->addWidget(new QLabel(rotulo, parent), row, col);
        g->addWidget(campo, row, col + 1, 1, span);
    };
    linha(0, 0, QStringLiteral("Para:"), e.nome, 5);
    linha(1, 0, QStringLiteral("A/C:"), e.contato, 5);
    linha(2, 0, u8("Endereço:"), e.logradouro, 3);
    linha(2, 4, u8("Nº"), e.numero);
    linha(3, 0, QStringLiteral("Complemento:"), e.complemento);
    linha(3, 2, QStringLiteral("Bairro:"), e.bairro, 3);
    linha(4, 0, QStringLiteral("Cidade:"), e.cidade);
    linha(4, 2, QStringLiteral("Estado:"), e.estado);
    linha(4, 4, QStringLiteral("CEP:"), e.cep);
    static_cast<QBoxLayout*>(parent->layout())->addLayout(g);
    QObject::connect(e.cep, &QLineEdit::editingFinished, e.cep,
                     [c = e.cep] { c->setText(FormataCEP(c->text())); });
    return e;
}

void EditsEndereco::preenche(const EnderecoImpressao& e) const {
    nome->setText(e.nome);
    contato->setText(e.contato);
    logradouro->setText(e.logradouro);
    numero->setText(e.numero);
    complemento->setText(e.complemento);
    bairro->setText(e.bairro);
    cidade->setText(e.cidade);
    estado->setText(e.estado.toUpper());
    cep->setText(e.cep);
}

EnderecoImpressao EditsEndereco::endereco() const {
    return {nome->text(),   contato->text(), logradouro->text(), numero->text(), complemento->text(),
            bairro->text(), cidade->text(),  estado->text(),     cep->text()};
}

TfrmImpressaoEnvelopeNovo::TfrmImpressaoEnvelopeNovo(const QImage& logo, QWidget* parent)
    : QDialog(parent), m_logo(logo) {
    setObjectName(QStringLiteral("frmImpressaoEnvelopeNovo"));
    setWindowTitle(u8("Impressão de Envelope"));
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
    lk_modelorelatorio->setCurrentIndex(-1);
    modelo->addWidget(lk_modelorelatorio, 1);
    v->addLayout(modelo);
    cbLogoMarca = new QCheckBox(QStringLiteral("Imprimir Logo Marca da Empresa"), this);
    cbLogoMarca->setObjectName(QStringLiteral("cbLogoMarca"));
    v->addWidget(cbLogoMarca);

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
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmImpressaoEnvelopeNovo::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject); // Esc does the same
}

void TfrmImpressaoEnvelopeNovo::preenche(const EnderecoImpressao& endereco) {
    EditsEndereco{EditNomePessoa, EditNomeContato, EditLogradouro, EditNumero, EditComplemento,
                  EditBairro,     EditCidade,      EditEstado,     EditCEP}
        .preenche(endereco);
}

EnderecoImpressao TfrmImpressaoEnvelopeNovo::endereco() const {
    return EditsEndereco{EditNomePessoa, EditNomeContato, EditLogradouro, EditNumero, EditComplemento,
                         EditBairro,     EditCidade,      EditEstado,     EditCEP}
        .endereco();
}

void TfrmImpressaoEnvelopeNovo::EditCEPExit() {
    EditCEP->setText(FormataCEP(EditCEP->text()));
}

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
