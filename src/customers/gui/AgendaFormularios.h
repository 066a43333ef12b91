#pragma once

// Makes the task agenda and the occurrence log available by name: the control panel opens
// "frmAgendaTarefas" (on a pending task or for a new one), the customer form
// "frmRegistroOcorrencias". Call before the main window is built, so that its "Incluir Nova
// Tarefa" button is shown.
void instalaAgenda();
