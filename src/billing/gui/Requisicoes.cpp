/*
 * Registers the requisition entry form under frmCadastroRequisicoes, the object name it sets on
 * itself.
 */
#include "billing/gui/Requisicoes.h"

#include "billing/gui/TfrmCadastroRequisicoes.h"
#include "shell/gui/TfrmMenuPrincipal.h"

void instalaRequisicoes() {
    TfrmMenuPrincipal::registraFormulario<TfrmCadastroRequisicoes>(QStringLiteral("frmCadastroRequisicoes"));
}
