#include "reports/gui/Relatorios.h"

#include "reports/gui/TfrmParRelClienteProspectado.h"
#include "reports/gui/TfrmParRelContatoRepresentante.h"
#include "reports/gui/TfrmParRelContratoConcorrente.h"
#include "reports/gui/TfrmParRelContratoFixo.h"
#include "reports/gui/TfrmParRelResumoProducao.h"
#include "reports/gui/TfrmParRelServicosAoCliente.h"
#include "reports/gui/TfrmParRelServicosPorSemana.h"
#include "reports/gui/TfrmRelRenovContrato.h"
#include "shell/gui/TfrmMenuPrincipal.h"

namespace {

template <typename Form> void registra(const char* nome) {
    TfrmMenuPrincipal::registraFormulario(QLatin1String(nome),
                                          [](TfrmMenuPrincipal& principal) { return new Form(principal); });
}

} // namespace

void instalaRelatorios() {
    registra<TfrmParRelClienteProspectado>("frmParRelClienteProspectado");
    registra<TfrmParRelContatoRepresentante>("frmParRelContatoRepresentante");
    registra<TfrmParRelContratoConcorrente>("frmParRelContratoConcorrente");
    registra<TfrmParRelContratoFixo>("frmParRelContratoFixo");
    registra<TfrmRelRenovContrato>("frmRelRenovContrato");
    registra<TfrmParRelServicosPorSemana>("frmParRelServicosPorSemana");
    registra<TfrmParRelServicosAoCliente>("frmParRelServicosAoCliente");
    registra<TfrmParRelResumoProducao>("frmParRelResumoProducao");
}
