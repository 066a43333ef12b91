/*
 * Tests two start-up checks: the backup-age warning read from IBUtil.INI in a folder, and the
 * login check against sis_usuario with hashed and older plain-text passwords. writeIbUtil writes
 * the three Parametros keys that Startup::backupAgeWarning reads. The login test inserts its own
 * users into a test database before calling Startup::checkLogin.
 */
#include <gtest/gtest.h>

#include "app/Startup.h"
#include "data/IniFile.h"
#include "data/PasswordHash.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/VelmoraError.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// ASSERT_TRUE inside a void helper ends only this helper; the caller goes on with the folder as it
// is.
void writeIbUtil(const QString& folder, const QString& alerta, const QString& dias, const QString& ultimo) {
    IniFile ini(QDir(folder).filePath("IBUtil.INI"));
    ini.writeString("Parametros", "MensagemAlerta", alerta);
    ini.writeString("Parametros", "DiasMensagem", dias);
    ini.writeString("Parametros", "UltimoBackup", ultimo);
    ASSERT_TRUE(ini.save());
}

} // namespace

TEST(BackupAgeWarning, ShowsFromTheThresholdDayOn) {
    // All ages are counted back from this fixed day, so the cases do not depend on the clock.
    const QDate today(2026, 3, 10);
    struct Case {
        const char* alerta;
        const char* ultimo;
        bool shown;
    } cases[] = {
        {"S", "03/03/2026 22:15:00", true}, // 7 days: the very day the threshold is reached
        {"S", "04/03/2026", false},         // 6 days
        {"S", "3/3/2026", true},            // short dates as other tools write them
        {"S", "3/3/2026 09:00", true},
        {"s", "01/01/2026", false}, // only "S" switches it on
        {"N", "01/01/2026", false},
    };
    // Each case gets its own folder and a threshold of 7 days: a last backup exactly 7 days back
    // shows the warning, 6 days back does not.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        writeIbUtil(dir.path(), c.alerta, "7", c.ultimo);
        const auto text = Startup::backupAgeWarning(dir.path(), today);
        EXPECT_EQ(text.has_value(), c.shown) << c.ultimo;
        // The exact wording is checked only for the 7-day case, whose count is known.
        if (text && QString(c.ultimo).startsWith("03/03")) {
            EXPECT_EQ(*text,
                      QString::fromUtf8("ATENÇÃO: O Backup da Base de dados não está atualizado há 7 dias"));
        }
    }
    QTemporaryDir none;
    // No IBUtil.INI at all means no warning.
    EXPECT_FALSE(Startup::backupAgeWarning(none.path(), today));
    // Unreadable values: the warning is skipped with a word, and nothing stops the login.
    for (const auto& [dias, ultimo] :
         {std::pair{"sete", "01/01/2026"}, std::pair{"7", "ontem"}, std::pair{"7", "32/13/2026"}}) {
        QTemporaryDir bad;
        writeIbUtil(bad.path(), "S", dias, ultimo);
        // A count that is no number, or a date that does not parse (month 13 included), yields a
        // text saying so rather than no value, so the login goes on with that note.
        const auto text = Startup::backupAgeWarning(bad.path(), today);
        ASSERT_TRUE(text.has_value()) << ultimo;
        EXPECT_TRUE(text->startsWith(QString::fromUtf8("Não foi possível ler"))) << text->toStdString();
        EXPECT_TRUE(text->endsWith(QString::fromUtf8("o aviso de backup foi ignorado.")))
            << text->toStdString();
    }
}

TEST(Login, HashedPasswordsAndTheOneTimeUpgradeOfPlainText) {
    TestDatabase db;
    Transaction tr(db.connection());
    Statement ins(tr, "insert into sis_usuario (id_usuario, nm_usuario, id_gr_usuario, nm_acesso, ds_senha) "
                      "values (:id, :nome, 1, :login, :senha)");
    // Three users: a hashed password, a plain-text one as an older database keeps it, and a null
    // one.
    const QList<QVariantList> users = {
        {50, "Ana", "ana", hashPassword("segredo")},
        {51, "Beto", "beto", "antiga"}, // left in plain text by an older database
        {52, "Caio", "caio", QVariant()},
    };
    for (const QVariantList& u : users) {
        ins.setParam("id", u[0]);
        ins.setParam("nome", u[1]);
        ins.setParam("login", u[2]);
        ins.setParam("senha", u[3]);
        ins.execute();
    }
    tr.commit();

    const auto ana = Startup::checkLogin(tr, "ana", "segredo");
    ASSERT_TRUE(ana);
    EXPECT_EQ(ana->codusuario, 50);
    EXPECT_EQ(ana->grupousuario, 1);
    // Passwords and logins compare case for case; a null password matches nothing, not even an
    // empty one, and the quoted login is taken as a name, not as SQL.
    EXPECT_FALSE(Startup::checkLogin(tr, "ana", "SEGREDO"));
    EXPECT_FALSE(Startup::checkLogin(tr, "Ana", "segredo")); // the login is compared as typed
    EXPECT_FALSE(Startup::checkLogin(tr, "caio", ""));
    EXPECT_FALSE(Startup::checkLogin(tr, "ana' or '1'='1", "x"));

    // A plain-text match succeeds and rewrites ds_senha as a hash; the same password then logs in
    // through the hash, and another one fails.
    ASSERT_TRUE(Startup::checkLogin(tr, "beto", "antiga"));
    Statement sel(tr, "select ds_senha from sis_usuario where id_usuario = 51");
    sel.execute();
    ASSERT_TRUE(sel.fetch());
    EXPECT_TRUE(isPasswordHash(sel.value(0).toString()));
    sel.close();
    EXPECT_TRUE(Startup::checkLogin(tr, "beto", "antiga"));
    EXPECT_FALSE(Startup::checkLogin(tr, "beto", "outra"));
}
