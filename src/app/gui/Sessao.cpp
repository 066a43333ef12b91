#include "Sessao.h"

#include "TfrmLocalIni.h"
#include "TfrmSplash.h"
#include "billing/gui/ProcessosMensaisFormularios.h"
#include "billing/gui/Requisicoes.h"
#include "customers/gui/AgendaFormularios.h"
#include "customers/gui/Cadastros.h"
#include "customers/gui/SatelitesCliente.h"
#include "customers/gui/TfrmCadastroPessoas.h"
#include "data/AuthorizationGuards.h"
#include "data/TDmAdministrador.h"
#include "data/TdmLookUp.h"
#include "data/TdmTrevant.h"
#include "equipment/gui/Equipamentos.h"
#include "reports/gui/Relatorios.h"
#include "reports/gui/TfrmParRelDemonstrativo.h"
#include "shell/gui/AdministracaoMenu.h"
#include "shell/gui/TfrmMenuPrincipal.h"

Sessao::Sessao(TfrmSplash& frmSplash) {
    // Registered before the window is built: it decides then which buttons and items to offer.
    registraTelasAdministracao(&m_guards);
    instalaAgenda();
    instalaCadastroPessoas();
    instalaEquipamentos();
    instalaRequisicoes();
    instalaProcessosMensais();
    instalaRelatorios();
    instalaDemonstrativo();

    // The main window first: every dataset of the data modules lives on its connection.
    m_principal = std::make_unique<TfrmMenuPrincipal>(&frmSplash);
    TfrmMenuPrincipal& principal = *m_principal;
    m_administrador = std::make_unique<TDmAdministrador>(principal.IBTransaction);
    m_administradorGuards = std::make_unique<AuthorizationGuards>(*m_administrador);
    m_guards = m_administradorGuards.get();
    instalaMenuAdministracao(principal, frmSplash.grupousuario);
    instalaCadastros(principal);
    instalaSatelitesCliente();
    m_trevant = std::make_unique<TdmTrevant>(principal.IBTransaction);
    m_trevant->formularioAberto = [&principal](const QString& nome) {
        return principal.formularioAberto(nome) != nullptr;
    };
    m_trevant->usuarioLogado = [&principal] { return principal.codusuario; };
    m_frmLocalIni = std::make_unique<TfrmLocalIni>();
    m_frmLocalIni->hide();
    m_lookUp = std::make_unique<TdmLookUp>(principal.IBTransaction);
    m_trevant->ligaListas(*m_lookUp);
}

Sessao::~Sessao() {
    // The forms use the data modules' datasets: they close first, and the final commit runs.
    if (m_principal)
        m_principal->encerraFormularios();
    m_guards = nullptr;
    m_administradorGuards.reset();
    m_administrador.reset();
    m_trevant.reset();
    m_lookUp.reset();
    m_frmLocalIni.reset();
    m_principal.reset();
}
