#pragma once

// Makes requisition entry (and its menu item) available by component name. Before the main window
// is built.
void instalaRequisicoes();
