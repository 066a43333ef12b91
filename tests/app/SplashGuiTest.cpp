/*
 * Drives the login splash window and the first-start database dialog against a test database, with
 * scripted dialogs recording every message shown. The fixture gives user 1 the password "admin"
 * and writes a server settings file beside the database. Each test points the workstation's
 * program-named INI at that file, or at a missing or silent target, before FormShow runs the
 * start-up probe. The tests then click through logins and read the splash's public state:
 * termination request, attempt counter, error code and the user handed on.
 */
#include <gtest/gtest.h>

#include "app/gui/TfrmLocalIni.h"
#include "app/gui/TfrmSplash.h"
#include "data/IniFile.h"
#include "data/PasswordHash.h"
#include "data/SettingsChain.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/ScriptedDialogs.h"
#include "support/TestApplication.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// A workstation folder whose program-named INI leads to a test database through its settings file.
class SplashGuiTest : public ::testing::Test {
protected:
    // Stores the hash of "admin" as user 1's password, so every test can log in as admin/admin;
    // the server settings file is written where SettingsChain derives it from the database, with
    // the database's folder (ending in a slash) and file name.
    void SetUp() override {
        ensureApplication();
        Transaction tr(db.connection());
        Statement u(tr, "update sis_usuario set ds_senha = :s where id_usuario = 1");
        u.setParam("s", hashPassword("admin"));
        u.execute();
        tr.commit();
        // program is the path the splash is told it runs as; the INI it reads comes from
        // SettingsChain::programIniPath of that path.
        program = QDir(workstation.path()).filePath("velmora");
        serverIni = SettingsChain::serverSettingsPathForDatabase(db.path());
        SettingsChain::ServerSettings settings;
        settings.path = QFileInfo(db.path()).absolutePath() + "/";
        settings.name = QFileInfo(db.path()).fileName();
        settings.usuario = "SYSDBA";
        ASSERT_TRUE(SettingsChain::writeServerSettings(serverIni, settings));
    }

    void pointProgramAt(const QString& serverSettings) {
        ASSERT_TRUE(
            SettingsChain::writeServerSettingsPath(SettingsChain::programIniPath(program), serverSettings));
    }

    TestDatabase db;
    QTemporaryDir workstation;
    QString program, serverIni;
    ScriptedDialogs dialogs;
    // Declared after dialogs, so the scope is built after it and torn down before it; while it
    // lives, the core's messages go to the scripted dialogs.
    Dialogs::Scope scope{dialogs};
};

} // namespace

TEST_F(SplashGuiTest, ProbeThenThreeWrongLoginsStayAndTheFourthEnds) {
    pointProgramAt(serverIni);
    TfrmSplash splash;
    splash.setProgramFile(program);
    splash.FormShow();
    // On a failed probe the messages shown are printed, to tell why.
    ASSERT_FALSE(splash.terminationRequested()) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(splash.windowTitle(), QString::fromUtf8("Velmora Serviços de Impressão"));
    EXPECT_FALSE(splash.Image1()->isHidden());
    EXPECT_EQ(splash.localarquivoiniteste, serverIni);

    // Typed in capitals but kept in lower case, so "abc" never matches "admin" and every attempt
    // below fails.
    QTest::keyClicks(splash.meSenha(), "ABC");
    EXPECT_EQ(splash.meSenha()->text(), "abc"); // the password box sends lower case
    splash.meUsuario()->setText("admin");
    // Attempts one to three leave the splash running; only the fourth requests termination, and
    // tentativa counts each one.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        splash.bttEntrarClick();
        EXPECT_EQ(splash.terminationRequested(), attempt == 4) << attempt;
        EXPECT_EQ(splash.tentativa, attempt);
    }
    EXPECT_EQ(dialogs.texts(), QStringList(4, QString::fromUtf8("Usuário ou Senha incorreta !")));
}

TEST_F(SplashGuiTest, RightLoginHandsTheUserOn) {
    pointProgramAt(serverIni);
    TfrmSplash splash;
    splash.setProgramFile(program);
    splash.FormShow();
    splash.meUsuario()->setText("admin");
    QTest::keyClicks(splash.meSenha(), "ADMIN");
    splash.bttEntrarClick();
    EXPECT_FALSE(splash.terminationRequested());
    // A right login accepts the dialog and hands on user 1, its group and its login, with no
    // message at all.
    EXPECT_EQ(splash.result(), QDialog::Accepted);
    EXPECT_EQ(splash.codusuario, 1);
    EXPECT_EQ(splash.grupousuario, 1);
    EXPECT_EQ(splash.loginusuario, "admin");
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(SplashGuiTest, AMissingSettingsFileEndsWithTheServerMessage) {
    const QString gone = QDir(workstation.path()).filePath("gone.ini");
    pointProgramAt(gone);
    TfrmSplash splash;
    splash.setProgramFile(program);
    splash.FormShow();
    // A settings file that does not exist ends the start with erroconexao 10 and exactly one
    // message naming the file and the reason.
    EXPECT_TRUE(splash.terminationRequested());
    EXPECT_EQ(splash.erroconexao, 10);
    // The message says which file was tried and why it failed.
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(
        QString::fromUtf8("Dados do arquivo de inicialização incorreto ou servidor inativo...")));
    EXPECT_TRUE(dialogs.texts()[0].contains(gone));
    EXPECT_TRUE(dialogs.texts()[0].contains(QString::fromUtf8("Motivo: o arquivo não existe.")));
    // The program-named INI keeps what it had.
    EXPECT_EQ(SettingsChain::readServerSettingsPath(SettingsChain::programIniPath(program)), gone);
}

// A server that takes the connection and never answers: Sair ends the login at once, and the
// attempt failing afterwards says nothing and is no failed start.
TEST_F(SplashGuiTest, SairWhileTheServerDoesNotAnswerEndsQuietly) {
    // mudo accepts connections at the TCP level but never answers, so a connection attempt hangs
    // until the server goes away.
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost));
    SettingsChain::ServerSettings settings;
    // servidor is host/port, here the listener's ephemeral port.
    settings.servidor = QStringLiteral("127.0.0.1/%1").arg(mudo.serverPort());
    settings.path = QStringLiteral("/srv/");
    settings.name = QStringLiteral("velmora.fdb");
    settings.usuario = QStringLiteral("SYSDBA");
    const QString ini = QDir(workstation.path()).filePath("mudo.ini");
    ASSERT_TRUE(SettingsChain::writeServerSettings(ini, settings));
    pointProgramAt(ini);

    TfrmSplash splash;
    splash.setProgramFile(program);
    bool verificouVersao = false;
    splash.VerificaAtualizacao = [&](TfrmSplash&) { verificouVersao = true; };
    // Both timers fire while FormShow is waiting on the probe: termination is requested at 300 ms,
    // then at 600 ms the pending sockets are aborted and the listener closed.
    QTimer::singleShot(300, &splash, [&] { splash.requestTermination(); });
    // Then the server goes away, so that the attempt ends now rather than at its timeout.
    QTimer::singleShot(600, &mudo, [&] {
        while (QTcpSocket* s = mudo.nextPendingConnection())
            s->abort();
        mudo.close();
    });
    splash.FormShow();
    EXPECT_TRUE(splash.terminationRequested());
    // The ended attempt is no failed start: no error code 10, no version check, no message.
    EXPECT_NE(splash.erroconexao, 10);
    EXPECT_FALSE(verificouVersao); // it would reach for the server again
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join('\n').toStdString();
}

// The first-start dialog takes the database file, the office's server settings file, or a program
// settings file that names one.
TEST_F(SplashGuiTest, TheDatabaseDialogTakesTheDatabaseOrASettingsFile) {
    // outro.ini is a program settings file naming serverIni, the third kind of input the dialog
    // accepts.
    const QString programIni = QDir(workstation.path()).filePath("outro.ini");
    ASSERT_TRUE(SettingsChain::writeServerSettingsPath(programIni, serverIni));
    // Each of the three choices must resolve to the same server settings file, with no message
    // shown.
    for (const QString& chosen : {db.path(), serverIni, programIni}) {
        SCOPED_TRACE(chosen.toStdString());
        TfrmLocalIni dialog;
        dialog.fe()->setText(chosen);
        dialog.bttPesquisarClick();
        EXPECT_EQ(dialog.localarquivoiniteste(), serverIni);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
}
