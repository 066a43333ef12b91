#pragma once

// Registers the service, production and commercial report dialogs with the main window, whose
// menus then offer them.
void instalaRelatorios();
