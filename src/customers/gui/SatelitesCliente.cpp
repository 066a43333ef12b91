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

namespace {

template <typename Form> void registra(const char* nome) {
    TfrmMenuPrincipal::registraFormulario(QLatin1String(nome),
                                          [](TfrmMenuPrincipal& principal) { return new Form(principal); });
}

} // namespace

void instalaSatelitesCliente() {
    registra<TfrmCadastroEnderecoPessoas>("frmCadastroEnderecoPessoas");
    registra<TfrmCadastroFonesContatos>("frmCadastroFonesContatos");
    registra<TfrmCadastroSetoresEmpresa>("frmCadastroSetoresEmpresa");
    registra<TfrmEquipamento>("frmEquipamento");
    registra<TfrmEquipamentoProp>("frmEquipamentoProp");
    registra<TfrmContatosRepresentante>("frmContatosRepresentante");
}

QString clienteAtualTexto(const QString& coluna) {
    if (!dmTrevant)
        return {};
    const Dataset& pessoas = dmTrevant->IBQ_Pessoas;
    if (!pessoas.isActive() || pessoas.isEmpty())
        return {};
    return pessoas.fieldByName(coluna).asString();
}

void reativaCadastroPessoas(TfrmMenuPrincipal& principal, bool atualizaBotoes) {
    QWidget* cliente = principal.formularioAberto(QStringLiteral("frmCadastroPessoas"));
    if (!cliente)
        return;
    cliente->setEnabled(true);
    // Whichever of the two was disabled.
    if (auto* janela = qobject_cast<QMdiSubWindow*>(cliente->parentWidget()))
        janela->setEnabled(true);
    if (auto* cadastro = qobject_cast<TfrmCadastroPessoas*>(cliente); cadastro && atualizaBotoes)
        cadastro->BotoesContatoEndereco();
}
