/*
 * Registers the customer form's satellite forms by name and gives them two helpers. One reads a
 * column of the current row of dmTrevant's IBQ_Pessoas. The other re-enables the open customer
 * form when a satellite closes.
 */
#include "customers/gui/SatelitesCliente.h"

#include "customers/gui/TfrmCadastroEnderecoPessoas.h"
#include "customers/gui/TfrmCadastroFonesContatos.h"
#include "customers/gui/TfrmCadastroPessoas.h"
#include "customers/gui/TfrmCadastroSetoresEmpresa.h"
#include "customers/gui/TfrmContatosRepresentante.h"
#include "customers/gui/TfrmEquipamento.h"
#include "customers/gui/TfrmEquipamentoProp.h"
#include "data/TdmTrevant.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QMdiSubWindow>

void instalaSatelitesCliente() {
    TfrmMenuPrincipal::registraFormulario<TfrmCadastroEnderecoPessoas>(
        QStringLiteral("frmCadastroEnderecoPessoas"));
    TfrmMenuPrincipal::registraFormulario<TfrmCadastroFonesContatos>(
        QStringLiteral("frmCadastroFonesContatos"));
    TfrmMenuPrincipal::registraFormulario<TfrmCadastroSetoresEmpresa>(
        QStringLiteral("frmCadastroSetoresEmpresa"));
    TfrmMenuPrincipal::registraFormulario<TfrmEquipamento>(QStringLiteral("frmEquipamento"));
    TfrmMenuPrincipal::registraFormulario<TfrmEquipamentoProp>(QStringLiteral("frmEquipamentoProp"));
    TfrmMenuPrincipal::registraFormulario<TfrmContatosRepresentante>(
        QStringLiteral("frmContatosRepresentante"));
}

QString clienteAtualTexto(const QString& coluna) {
    // A missing data module, a closed list or an empty list each give an empty string rather than
    // reading a field.
    if (!dmTrevant)
        return {};
    const Dataset& pessoas = dmTrevant->IBQ_Pessoas;
    if (!pessoas.isActive() || pessoas.isEmpty())
        return {};
    return pessoas.fieldByName(coluna).asString();
}

void reativaCadastroPessoas(TfrmMenuPrincipal& principal, bool atualizaBotoes) {
    // The customer form is looked up among the open forms by its name; when it is not open,
    // nothing changes.
    QWidget* cliente = principal.formularioAberto(QStringLiteral("frmCadastroPessoas"));
    if (!cliente)
        return;
    cliente->setEnabled(true);
    // Whichever of the two was disabled.
    if (auto* janela = qobject_cast<QMdiSubWindow*>(cliente->parentWidget()))
        janela->setEnabled(true);
    // The buttons are refreshed only when the widget really is a TfrmCadastroPessoas and the
    // caller asks for it.
    if (auto* cadastro = qobject_cast<TfrmCadastroPessoas*>(cliente); cadastro && atualizaBotoes)
        cadastro->BotoesContatoEndereco();
}
