/*
 * GUI tests for collecting machine counters over the network, run on a demo database built once
 * per suite. Before each test, SetUp points the user's config directory at a temporary directory
 * that holds a collection settings file with one profile, then opens the splash and logs in as
 * admin. The first test saves a network address and a profile on a machine through the equipment
 * form, then runs the form's collection test against a simulated agent and checks that the
 * attempts table stays empty. The second test seeds one failed attempt and checks the collection
 * screen's result filter and its filter for machines without collection.
 */
#include "collection/gui/TfrmColetaContadores.h"
#include "dataset/Dataset.h"
#include "equipment/gui/TfrmCadastroEquipamentos.h"
#include "framework/dbcontrols/DBEdit.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "support/ProgramaGuiTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTableView>

namespace {

class ColetaGuiTest : public ProgramaGuiTest {
protected:
    // The demo database is shared by every test of the suite, so each test must leave it usable
    // for the next; TearDownTestSuite removes it once all tests have run.
    static void SetUpTestSuite() { criaBancoDemo(2, 2, -1); }
    static void TearDownTestSuite() { removeBancoDemo(); }

    void SetUp() override {
        // "Testar Coleta" reads the user's collection settings file.
        ASSERT_TRUE(config.isValid());
        // The old value is kept so TearDown can put it back; otherwise later tests in the same
        // process would read settings from a temporary directory that no longer exists.
        antes = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QDir().mkpath(config.filePath("velmora"));
        QFile f(config.filePath("velmora/coleta.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[perfil padrao]\nversao=2c\ncomunidade=normal\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_NO_FATAL_FAILURE(abreSplash());
        ASSERT_NO_FATAL_FAILURE(login("admin"));
    }
    void TearDown() override {
        fechaSessao();
        qputenv("XDG_CONFIG_HOME", antes);
    }

    QTemporaryDir config;
    QByteArray antes;
};

TEST_F(ColetaGuiTest, AMachineGetsItsAddressAndIsTestedWithoutStoringAnything) {
    const QString agente = qEnvironmentVariable("VELMORA_TEST_SNMP");
    // The agent address comes from the environment, and without it the test is skipped rather than
    // failed.
    if (agente.isEmpty())
        GTEST_SKIP() << "no snmpsim agent on loopback (run through ./test)";
    auto* form = qobject_cast<TfrmCadastroEquipamentos*>(w->AbreFormulario("frmCadastroEquipamentos"));
    ASSERT_NE(form, nullptr);
    w->bttMostrarTodos->trigger();
    ASSERT_FALSE(form->NomeDataSet->isEmpty());
    // The key of the first listed machine is kept so its stored columns can be read back after the
    // save.
    const QVariant id = form->NomeDataSet->fieldByName("ID_EQUIP").value();
    auto* endereco = form->findChild<DBEdit*>("DBEditEnderecoRede");
    ASSERT_NE(endereco, nullptr);
    endereco->setFocus();
    // Typing into the focused control, instead of setting the field directly, drives the same path
    // a user's input takes; the agent string itself becomes the address.
    QTest::keyClicks(endereco, agente);
    // The value matches the name in the settings section that SetUp wrote.
    form->lkPerfilColeta->setValue(QStringLiteral("padrao"));
    w->bttSalvar->trigger();
    // If the save fails, every dialog text is printed, so a refused save shows its reason.
    EXPECT_FALSE(form->NomeDataSet->isEditing()) << dialogs.texts().join('\n').toStdString();
    // The two columns are joined with a bar so that one comparison checks the address and the
    // profile together.
    EXPECT_EQ(valor(QStringLiteral("select ds_endereco_rede || '|' || nm_perfil_coleta from cad_equip where "
                                   "id_equip = %1")
                        .arg(id.toLongLong()))
                  .toString(),
              agente + "|padrao");

    // The demo machine's serial is not the simulated printer's: the counter shows with the reason.
    dialogs.clear();
    // Only the dialogs raised by the test button are collected, because the list was cleared just
    // before.
    form->btnTestarColeta->click();
    const QString texto = dialogs.texts().join('\n');
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Contador: 46.012"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Número de série difere"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Nada foi gravado."))) << texto.toStdString();
    // The attempts table stays at zero rows: a test collection reports its result but records
    // nothing.
    EXPECT_EQ(valor("select count(*) from mov_coleta").toInt(), 0);
}

TEST_F(ColetaGuiTest, TheScreenListsTheLastAttemptAndFiltersByResult) {
    // The machine with the lowest key gets an address, and the insert below attaches the seeded
    // attempt to that same machine.
    sql("update cad_equip set ds_endereco_rede = '10.0.0.9' where id_equip = (select min(id_equip) from "
        "cad_equip)");
    // One attempt with result 'S', no counter and a message; the screen shows that message as
    // DS_RESULTADO.
    sql("insert into mov_coleta (id_coleta, id_equip, dt_hora_coleta, tp_resultado, no_contador, "
        "ds_mensagem) "
        "select 1, min(id_equip), current_timestamp, 'S', null, 'Sem resposta' from cad_equip");
    auto* tela = qobject_cast<TfrmColetaContadores*>(w->AbreFormulario("frmColetaContadores"));
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->grade->model()->rowCount(), 1);
    EXPECT_EQ(tela->dataset().fieldByName("DS_RESULTADO").asString(), "Sem resposta");
    // Filtering on "Lida" hides the only attempt, whose result is 'S'.
    tela->cbResultado->setCurrentIndex(tela->cbResultado->findText("Lida"));
    EXPECT_EQ(tela->grade->model()->rowCount(), 0);
    // The result filter goes back to its first entry before the no-collection filter is tried on
    // its own.
    tela->cbResultado->setCurrentIndex(0);
    // Never stored: it is among the machines without a collection for 30 days.
    tela->chkSemColeta->setChecked(true);
    EXPECT_EQ(tela->grade->model()->rowCount(), 1);
}

} // namespace
