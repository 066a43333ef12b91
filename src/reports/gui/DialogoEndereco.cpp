/*
 * Lays out the nine address fields and the two buttons that the envelope and label dialogs share,
 * and leaves the corpo layout between them for subclasses. preenche copies an EnderecoImpressao
 * into the fields and endereco reads them back in the same order. The state field is kept upper
 * case while typing and on fill. The postal code is rewritten through FormataCEP when its field
 * loses focus. Imprimir calls the subclass's btnImprimirClick, and Fechar rejects the dialog.
 */
#include "reports/gui/DialogoEndereco.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* edit(QWidget* parent, const char* nome) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nome));
    return e;
}

// Buttons are not auto-default, so pressing Enter in an address field does not become a click on
// Imprimir or Fechar.
QPushButton* botao(QWidget* parent, const QString& texto, const char* nome) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

DialogoEndereco::DialogoEndereco(QWidget* parent)
    : QDialog(parent), EditNomePessoa(edit(this, "EditNomePessoa")),
      EditNomeContato(edit(this, "EditNomeContato")), EditLogradouro(edit(this, "EditLogradouro")),
      EditNumero(edit(this, "EditNumero")), EditComplemento(edit(this, "EditComplemento")),
      EditBairro(edit(this, "EditBairro")), EditCidade(edit(this, "EditCidade")),
      EditEstado(edit(this, "EditEstado")), EditCEP(edit(this, "EditCEP")),
      btnImprimir(botao(this, QStringLiteral("&Imprimir"), "btnImprimir")),
      btnFechar(botao(this, QStringLiteral("&Fechar"), "btnFechar")) {
    EditEstado->setMaxLength(2);
    // textEdited fires only for user typing, not for setText, so upper-casing here does not
    // re-trigger itself. The cursor position is restored because setText moves the cursor to the
    // end.
    connect(EditEstado, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = EditEstado->cursorPosition();
            EditEstado->setText(t.toUpper());
            EditEstado->setCursorPosition(pos);
        }
    });
    // 8 digits as typed; the customer form hands the code over already as 12345-678.
    EditCEP->setMaxLength(9);
    // editingFinished fires on Enter or on focus loss. btnImprimirClick implementations also call
    // EditCEPExit, so a code still being edited is formatted before it is read.
    connect(EditCEP, &QLineEdit::editingFinished, this, &DialogoEndereco::EditCEPExit);

    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // Each call puts a caption at (row, col) and the field from col + 1 across span columns, on a
    // six-column grid. Example: row 2 has the street in columns 1 to 3, the "Nº" caption in column
    // 4 and the number in column 5.
    const auto linha = [&](int row, int col, const QString& rotulo, QLineEdit* campo, int span = 1) {
        g->addWidget(new QLabel(rotulo, this), row, col);
        g->addWidget(campo, row, col + 1, 1, span);
    };
    linha(0, 0, QStringLiteral("Para:"), EditNomePessoa, 5);
    linha(1, 0, QStringLiteral("A/C:"), EditNomeContato, 5);
    linha(2, 0, QString::fromUtf8("Endereço:"), EditLogradouro, 3);
    linha(2, 4, QString::fromUtf8("Nº"), EditNumero);
    linha(3, 0, QStringLiteral("Complemento:"), EditComplemento);
    linha(3, 2, QStringLiteral("Bairro:"), EditBairro, 3);
    linha(4, 0, QStringLiteral("Cidade:"), EditCidade);
    linha(4, 2, QStringLiteral("Estado:"), EditEstado);
    linha(4, 4, QStringLiteral("CEP:"), EditCEP);
    v->addLayout(g);
    corpo = new QVBoxLayout;
    v->addLayout(corpo);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    botoes->addWidget(btnFechar);
    v->addLayout(botoes);
    // The lambda calls the pure virtual method only at click time, when the subclass's override is
    // already in place.
    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject); // Esc does the same
}

void DialogoEndereco::preenche(const EnderecoImpressao& e) {
    EditNomePessoa->setText(e.nome);
    EditNomeContato->setText(e.contato);
    EditLogradouro->setText(e.logradouro);
    EditNumero->setText(e.numero);
    EditComplemento->setText(e.complemento);
    EditBairro->setText(e.bairro);
    EditCidade->setText(e.cidade);
    // Upper-cased here because setText does not emit textEdited, so the live upper-casing above
    // does not apply to filled-in values.
    EditEstado->setText(e.estado.toUpper());
    EditCEP->setText(e.cep);
}

EnderecoImpressao DialogoEndereco::endereco() const {
    // The values initialise EnderecoImpressao positionally, so this order must stay the one
    // preenche reads: name, contact, street, number, complement, district, city, state, code.
    return {EditNomePessoa->text(), EditNomeContato->text(), EditLogradouro->text(),
            EditNumero->text(),     EditComplemento->text(), EditBairro->text(),
            EditCidade->text(),     EditEstado->text(),      EditCEP->text()};
}

void DialogoEndereco::EditCEPExit() {
    EditCEP->setText(FormataCEP(EditCEP->text()));
}
