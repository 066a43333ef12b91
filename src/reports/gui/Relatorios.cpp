/*
 * Registers eight report dialog classes with the main window under string names, each name being
 * the class name without its leading "T". The main window can then create a dialog from its name.
 * The order of registration has no effect on which class is bound to which name.
 */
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

void instalaRelatorios() {
    TfrmMenuPrincipal::registraFormulario<TfrmParRelClienteProspectado>(
        QStringLiteral("frmParRelClienteProspectado"));
    TfrmMenuPrincipal::registraFormulario<TfrmParRelContatoRepresentante>(
        QStringLiteral("frmParRelContatoRepresentante"));
    TfrmMenuPrincipal::registraFormulario<TfrmParRelContratoConcorrente>(
        QStringLiteral("frmParRelContratoConcorrente"));
    TfrmMenuPrincipal::registraFormulario<TfrmParRelContratoFixo>(QStringLiteral("frmParRelContratoFixo"));
    TfrmMenuPrincipal::registraFormulario<TfrmRelRenovContrato>(QStringLiteral("frmRelRenovContrato"));
    TfrmMenuPrincipal::registraFormulario<TfrmParRelServicosPorSemana>(
        QStringLiteral("frmParRelServicosPorSemana"));
    TfrmMenuPrincipal::registraFormulario<TfrmParRelServicosAoCliente>(
        QStringLiteral("frmParRelServicosAoCliente"));
    TfrmMenuPrincipal::registraFormulario<TfrmParRelResumoProducao>(
        QStringLiteral("frmParRelResumoProducao"));
}
