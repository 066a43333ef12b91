#include "billing/gui/ProcessosMensaisFormularios.h"

#include "billing/gui/TfrmCancelamentoFaturamento.h"
#include "billing/gui/TfrmCancelamentoRequisicoes.h"
#include "billing/gui/TfrmFaturamentoServicos.h"
#include "billing/gui/TfrmFechamentoRequisicoes.h"
#include "shell/gui/TfrmMenuPrincipal.h"

namespace {

template <typename Form> void registra(const char* nome) {
    TfrmMenuPrincipal::registraFormulario(QLatin1String(nome),
                                          [](TfrmMenuPrincipal& principal) { return new Form(principal); });
}

} // namespace

void instalaProcessosMensais() {
    registra<TfrmFechamentoRequisicoes>("frmFechamentoRequisicoes");
    registra<TfrmCancelamentoRequisicoes>("frmCancelamentoRequisicoes");
    registra<TfrmFaturamentoServicos>("frmFaturamentoServicos");
    registra<TfrmCancelamentoFaturamento>("frmCancelamentoFaturamento");
}
