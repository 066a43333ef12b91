#pragma once

#include <memory>

class AuthorizationGuards;
class TDmAdministrador;
class TdmLookUp;
class TdmTrevant;
class TfrmLocalIni;
class TfrmMenuPrincipal;
class TfrmSplash;

// What the program builds after a successful login, in the entry routine's order: the working forms
// the menus offer, the main window, the users/groups module with its guards, the main data module, a
// hidden database dialog and the lookup module. The GUI tests build exactly the same.
class Sessao {
public:
    explicit Sessao(TfrmSplash& frmSplash);
    // The working forms go first, then the data modules, the main window last.
    ~Sessao();
    Sessao(const Sessao&) = delete;
    Sessao& operator=(const Sessao&) = delete;

    TfrmMenuPrincipal& principal() const { return *m_principal; }
    TDmAdministrador& administrador() const { return *m_administrador; }
    TdmTrevant& trevant() const { return *m_trevant; }
    TdmLookUp& lookUp() const { return *m_lookUp; }

private:
    // Read by the administration screens' factories.
    AuthorizationGuards* m_guards = nullptr;
    std::unique_ptr<TfrmMenuPrincipal> m_principal;
    std::unique_ptr<TDmAdministrador> m_administrador;
    std::unique_ptr<AuthorizationGuards> m_administradorGuards;
    std::unique_ptr<TdmTrevant> m_trevant;
    std::unique_ptr<TfrmLocalIni> m_frmLocalIni;
    std::unique_ptr<TdmLookUp> m_lookUp;
};
