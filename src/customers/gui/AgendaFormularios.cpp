/*
 * Registers factories for the agenda and occurrence forms under their component names. Each
 * factory builds its form for the main window it receives.
 */
#include "customers/gui/AgendaFormularios.h"

#include "customers/gui/TfrmAgendaTarefas.h"
#include "customers/gui/TfrmRegistroOcorrencias.h"
#include "shell/gui/TfrmMenuPrincipal.h"

void instalaAgenda() {
    TfrmMenuPrincipal::registraFormulario(
        QStringLiteral("frmAgendaTarefas"),
        [](TfrmMenuPrincipal& principal) { return new TfrmAgendaTarefas(principal); });
    TfrmMenuPrincipal::registraFormulario(
        QStringLiteral("frmRegistroOcorrencias"),
        [](TfrmMenuPrincipal& principal) { return new TfrmRegistroOcorrencias(principal); });
}
