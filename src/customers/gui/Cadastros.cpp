/*
 * Registers six registry forms by component name. Three of them are appended to the main window's
 * "Clientes" menu, each item opening its form through AbreFormulario.
 */
#include "customers/gui/Cadastros.h"

#include "customers/gui/TfrmCadastroFornecedor.h"
#include "customers/gui/TfrmCadastroRepresentantes.h"
#include "customers/gui/TfrmCadastroServicos.h"
#include "customers/gui/TfrmSituacaoCliente.h"
#include "customers/gui/TfrmTipoContato.h"
#include "customers/gui/TfrmTipoContrato.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QMenu>

void instalaCadastros(TfrmMenuPrincipal& mainWindow) {
    TfrmMenuPrincipal::registraFormulario<TfrmTipoContrato>(QStringLiteral("frmTipoContrato"));
    TfrmMenuPrincipal::registraFormulario<TfrmSituacaoCliente>(QStringLiteral("frmSituacaoCliente"));
    TfrmMenuPrincipal::registraFormulario<TfrmTipoContato>(QStringLiteral("frmTipoContato"));
    TfrmMenuPrincipal::registraFormulario<TfrmCadastroServicos>(QStringLiteral("frmCadastroServicos"));
    TfrmMenuPrincipal::registraFormulario<TfrmCadastroFornecedor>(QStringLiteral("frmCadastroFornecedor"));
    TfrmMenuPrincipal::registraFormulario<TfrmCadastroRepresentantes>(
        QStringLiteral("frmCadastroRepresentantes"));

    QMenu* menu = mainWindow.miClientes;
    // The separator goes only between existing items and these new ones; an empty menu gets none.
    if (!menu->actions().isEmpty())
        menu->addSeparator();
    const std::pair<const char*, const char*> itens[] = {
        {"Situações de Cliente", "frmSituacaoCliente"},
        {"Serviços", "frmCadastroServicos"},
        {"Cadastro de Representantes", "frmCadastroRepresentantes"}};
    for (const auto& [caption, form] : itens) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        const QString nome = QLatin1String(form);
        // Items are named "mi_" plus the form's name, e.g. "mi_frmCadastroServicos".
        action->setObjectName(QStringLiteral("mi_") + nome);
        // The name is captured by value because the loop variable ends with the loop. With the
        // main window as context, the connection goes away with that window.
        QObject::connect(action, &QAction::triggered, &mainWindow,
                         [&mainWindow, nome] { mainWindow.AbreFormulario(nome); });
    }
    // The menu is made visible even if it was hidden before.
    menu->menuAction()->setVisible(true);
}
