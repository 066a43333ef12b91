/*
 * Registers each of the four month-process dialog types with the main window under the same name
 * that dialog gives itself as its object name. The closing and its cancellation are registered
 * first, then the billing and its cancellation.
 */
#include "billing/gui/ProcessosMensaisFormularios.h"

#include "billing/gui/TfrmCancelamentoFaturamento.h"
#include "billing/gui/TfrmCancelamentoRequisicoes.h"
#include "billing/gui/TfrmFaturamentoServicos.h"
#include "billing/gui/TfrmFechamentoRequisicoes.h"
#include "shell/gui/TfrmMenuPrincipal.h"

void instalaProcessosMensais() {
    TfrmMenuPrincipal::registraFormulario<TfrmFechamentoRequisicoes>(
        QStringLiteral("frmFechamentoRequisicoes"));
    TfrmMenuPrincipal::registraFormulario<TfrmCancelamentoRequisicoes>(
        QStringLiteral("frmCancelamentoRequisicoes"));
    TfrmMenuPrincipal::registraFormulario<TfrmFaturamentoServicos>(QStringLiteral("frmFaturamentoServicos"));
    TfrmMenuPrincipal::registraFormulario<TfrmCancelamentoFaturamento>(
        QStringLiteral("frmCancelamentoFaturamento"));
}
