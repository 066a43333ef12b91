#pragma once

class TfrmMenuPrincipal;

// Makes the small registries available: the customer form opens suppliers, contract types and
// contact types by name; situations, services and representatives also have items at the end of
// the "Clientes" menu.
void instalaCadastros(TfrmMenuPrincipal& mainWindow);
