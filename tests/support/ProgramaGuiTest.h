#pragma once

#include <gtest/gtest.h>

#include "app/gui/Sessao.h"
#include "app/gui/TfrmSplash.h"
#include "data/DatabaseSetup.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/TfrmMenuPrincipal.h"
#include "support/TestApplication.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

// Lets the event loop run until the condition holds (three seconds at most).
inline bool esperaAte(const std::function<bool()>& condicao) {
    for (int i = 0; i < 300 && !condicao(); ++i)
        QTest::qWait(10);
    return condicao();
}

// The program on a small demo database: the database and its settings chain are made once per test
// suite in a temporary folder; each test shows the splash, logs in and gets what the program builds
// after the login (Sessao). Messages are answered by a script.
class ProgramaGuiTest : public ::testing::Test {
protected:
    static inline QTemporaryDir* pasta = nullptr;

    // From SetUpTestSuite. `meses`: months of readings closed and billed before the open one;
    // negative for the registers only.
    static void criaBancoDemo(int clientes, int maquinas, int meses = 12) {
        ensureApplication();
        pasta = new QTemporaryDir;
        DatabaseSetupOptions options;
        options.databasePath = pasta->filePath(QStringLiteral("velmora.fdb"));
        options.demo = true;
        options.demoOptions.customers = clientes;
        options.demoOptions.machines = maquinas;
        options.demoOptions.months = meses;
        options.programDir = pasta->path();
        options.forcedWrites = false;
        createDatabase(options);
        TfrmCadastroPadrao::setArquivoConfiguracao(iniPath());
    }

    // From TearDownTestSuite.
    static void removeBancoDemo() {
        TfrmCadastroPadrao::setArquivoConfiguracao({});
        delete pasta;
        pasta = nullptr;
    }

    static QString iniPath() { return QDir(pasta->path()).filePath(QStringLiteral("velmora.ini")); }

    // Shows the splash and waits for its probe of the database.
    void abreSplash() {
        splash = std::make_unique<TfrmSplash>();
        splash->setProgramFile(QDir(pasta->path()).filePath(QStringLiteral("velmora")));
        splash->show();
        ASSERT_TRUE(esperaAte([&] { return splash->windowTitle() == "Velmora Serviços de Impressão"; }));
    }

    // The demo users' passwords are their logins.
    void login(const QString& usuario) {
        splash->meUsuario()->setText(usuario);
        splash->meSenha()->setText(usuario);
        splash->bttEntrarClick();
        ASSERT_EQ(splash->result(), QDialog::Accepted) << dialogs.texts().join('\n').toStdString();
        splash->hide();
        sessao = std::make_unique<Sessao>(*splash);
        w = &sessao->principal();
        administrador = &sessao->administrador();
        trevant = &sessao->trevant();
        lookUp = &sessao->lookUp();
        w->show();
        // Focus moves (and the rules on leaving a control) need an active window.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_FALSE(w->terminationRequested()) << dialogs.texts().join('\n').toStdString();
    }

    // From TearDown: the session ends in the program's own order, forms still open.
    void fechaSessao() {
        sessao.reset();
        w = nullptr;
        administrador = nullptr;
        trevant = nullptr;
        lookUp = nullptr;
    }

    // A statement run in the program's shared transaction, committed as the program does.
    void sql(const QString& texto) {
        Statement q(w->IBTransaction, texto);
        q.execute();
        q.close();
        w->IBTransaction.commitRetaining();
    }

    // The first value a query reads in the program's shared transaction.
    QVariant valor(const QString& texto) {
        Statement q(w->IBTransaction, texto);
        q.execute();
        const QVariant v = q.fetch() ? q.value(0) : QVariant();
        q.close();
        return v;
    }

    ScriptedDialogs dialogs;
    Dialogs::Scope scope{dialogs};
    std::unique_ptr<TfrmSplash> splash;
    std::unique_ptr<Sessao> sessao;
    TfrmMenuPrincipal* w = nullptr;
    TDmAdministrador* administrador = nullptr;
    TdmTrevant* trevant = nullptr;
    TdmLookUp* lookUp = nullptr;
};
