/*
 * Builds the sector register for a customer's company as a standard record form with four fields,
 * a close button and a list. Each show resets its query, and once the base form accepts a close,
 * the customer form is reactivated.
 */
#include "customers/gui/TfrmCadastroSetoresEmpresa.h"

#include "customers/gui/SatelitesCliente.h"
#include "data/TdmTrevant.h"

#include <QFormLayout>
#include <QMdiSubWindow>
#include <QPushButton>

TfrmCadastroSetoresEmpresa::TfrmCadastroSetoresEmpresa(TfrmMenuPrincipal& principal, QWidget* parent)
    : WithMainWindow(principal, parent) {
    setObjectName(QStringLiteral("frmCadastroSetoresEmpresa"));
    // The customer form puts the customer's name in the caption.
    setWindowTitle(QStringLiteral("Setores"));
    NomeDataSet = &dmTrevant->IBQ_CadastroSetoresPessoa;
    adicionaCampo(QStringLiteral("Nome do Setor:"), QStringLiteral("NM_SETOR"));
    adicionaCampo(QStringLiteral("Código do Setor:"), QStringLiteral("CD_SETOR"), DBEdit::CharCase::Upper);
    adicionaCampo(QStringLiteral("Código de Custo:"), QStringLiteral("CD_CUSTO"), DBEdit::CharCase::Upper);
    adicionaCampo(QStringLiteral("Sigla de Custo"), QStringLiteral("SG_CUSTO"), DBEdit::CharCase::Upper);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), tsFicha);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    // The button joins the rows only if the record page already has a form layout; otherwise it
    // stays a child of the page outside any layout.
    if (auto* layout = qobject_cast<QFormLayout*>(tsFicha->layout()))
        layout->addRow(QString(), btnFechar);
    connect(btnFechar, &QPushButton::clicked, this, [this] {
        // Inside an MDI sub-window the frame is closed, so the sub-window goes too; a
        // free-standing form closes itself.
        if (auto* janela = qobject_cast<QMdiSubWindow*>(parentWidget()))
            janela->close();
        else
            close();
    });
    adicionaGrade({{QStringLiteral("NM_SETOR"), {}},
                   {QStringLiteral("CD_SETOR"), {}},
                   {QStringLiteral("CD_CUSTO"), {}},
                   {QStringLiteral("SG_CUSTO"), {}}});
    // Five rows, the four fields and the button: 60 + 34 * 5 gives 230.
    resize(460, 60 + 34 * 5);
}

void TfrmCadastroSetoresEmpresa::FormShow() {
    MostrarTodos = QStringLiteral("S");
    NomeDataSet = &dmTrevant->IBQ_CadastroSetoresPessoa;
    TfrmCadastroPadrao::FormShow();
}

bool TfrmCadastroSetoresEmpresa::FormClose() {
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    reativaCadastroPessoas(principal(), false);
    return true;
}
