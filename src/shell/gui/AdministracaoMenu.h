#pragma once

class AuthorizationGuards;
class TfrmMenuPrincipal;

// The "Administração" menu (users, groups, grants), offered to the administrators' group only.
// The screens share the one set of guards attached to the users/groups data module.
void registraTelasAdministracao(AuthorizationGuards** guards);
void instalaMenuAdministracao(TfrmMenuPrincipal& mainWindow, int grupousuario);
