/*
 * Tests the error window that the application shows when an exception escapes an event handler or
 * an error is reported directly, together with its technical-details window, its user-comment
 * dialog, its support e-mail and the Portuguese message boxes. Each test installs an error hook
 * with an ErrorWindowContext of callbacks. It then raises an error through Thrower or reportError,
 * while whenModal timers started beforehand inspect and close each modal window from inside that
 * window's own event loop. Captures go to a per-test temporary folder, which SetUp sets and
 * TearDown clears along with the hook, so every test starts without a hook. A Watchdog closes and
 * counts any modal window still open after ten seconds, and every test expects that count to stay
 * zero.
 */
#include <gtest/gtest.h>

#include "dataset/Abort.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/SilentAbort.h"
#include "framework/VelmoraError.h"
#include "framework/gui/MessageBoxDialogs.h"
#include "shell/gui/ErrorHook.h"
#include "shell/gui/ScreenCapture.h"
#include "shell/gui/TfrmComentarioUsuario.h"
#include "shell/gui/TfrmDetalhesTecnicos.h"
#include "shell/gui/TfrmErroSistema.h"
#include "shell/gui/VelmoraApplication.h"
#include "support/TestDatabase.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace {

// The program's application object; nullptr when the test program already made a plain one.
VelmoraApplication* application() {
    // The application is created at most once per process. The static locals keep argc and argv
    // alive for as long as the application exists, which QCoreApplication requires of them.
    if (!QCoreApplication::instance()) {
        // The offscreen platform lets the tests run without a display, but a platform already
        // chosen through the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_shell";
        static char* argv[] = {name, nullptr};
        // The object is never deleted, so it outlives every test in the run.
        static VelmoraApplication* app = new VelmoraApplication(argc, argv);
        (void)app;
    }
    // qobject_cast gives nullptr when the existing instance is of another class, and that nullptr
    // makes SetUp skip the test.
    return qobject_cast<VelmoraApplication*>(QCoreApplication::instance());
}

// Closes whatever modal window is left after a while, so that a failing test does not hang.
class Watchdog {
public:
    Watchdog() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // This loops because closing one modal window can uncover another beneath it, such as
            // the error window under its details. Each close is counted, so a test can assert that
            // it cleaned up after itself.
            while (QWidget* w = QApplication::activeModalWidget()) {
                ++closed;
                w->close();
            }
        });
        // The delay is ten seconds, counted from the fixture's SetUp.
        m_timer.start(10000);
    }
    int closed = 0;

private:
    QTimer m_timer;
};

// Throws from inside an event handler, as a slot or dataset event would.
class Thrower : public QObject {
public:
    std::function<void()> action;

    // sendEvent delivers the event synchronously. The tests go on right after fire returns and
    // expect the window to have been shown and closed by then, so the exception must be handled
    // during delivery.
    void fire() {
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(this, &event);
    }

protected:
    // Only the User event runs the action; every other event goes to the base class, so the object
    // still behaves as an ordinary QObject.
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        action();
        // Returning true marks the event as handled.
        return true;
    }
};

// Any other silent abort carries the marker.
struct TestAbort : std::exception, SilentAbort {};

// This is registered as the mailto handler, so QDesktopServices calls the slot named "open" with
// the link instead of starting a mail program. Q_OBJECT and the moc include at the end of the file
// make the slot callable by its name.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// This text is expected inside the raw message of a unique-key violation.
const QString kDuplicate = QStringLiteral("attempt to store duplicate value");

class ErrorWindowGui : public ::testing::Test {
protected:
    // The order matters: the test skips before touching anything else, the capture folder exists
    // before any hook can write to it, and the watchdog's ten seconds start with the test.
    void SetUp() override {
        app = application();
        if (!app)
            GTEST_SKIP() << "the test program's application object is not a VelmoraApplication";
        // Creating a QTemporaryDir can fail, for example when the system's temporary location
        // cannot be written.
        ASSERT_TRUE(captures.isValid());
        ScreenCapture::setFolder(captures.path());
        watchdog = std::make_unique<Watchdog>();
        polls = std::make_unique<QObject>();
    }
    // Polls are destroyed first so that no pending poll can run after the test's locals are gone.
    // Removing the hook lets the next test start without one, which the plain-error-box test
    // depends on.
    void TearDown() override {
        polls.reset();
        watchdog.reset();
        ScreenCapture::setFolder({});
        removeErrorHook();
    }

    // Runs `act` on the modal window of type T once it is up, from inside its event loop. Polls
    // still waiting at the end of the test go with it.
    template <class T> void whenModal(std::function<void(T*)> act) {
        // The timer is parented to polls, so resetting polls in TearDown destroys any poll that
        // never found its window.
        auto* poll = new QTimer(polls.get());
        // The poll fires every 10 ms in whichever event loop is running, including a modal
        // window's nested loop. That lets act run while the code that opened the window is still
        // blocked.
        QObject::connect(poll, &QTimer::timeout, [poll, act] {
            if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                // The poll stops before act runs, because act may open another modal window whose
                // loop would otherwise let this timer fire and run act a second time. deleteLater
                // defers the deletion until this lambda has returned.
                poll->stop();
                poll->deleteLater();
                act(w);
            }
        });
        poll->start(10);
    }

    // The listing is sorted by name, so it can be compared with a fixed list.
    QStringList capturesOnDisk() const { return QDir(captures.path()).entryList(QDir::Files, QDir::Name); }

    VelmoraApplication* app = nullptr;
    QTemporaryDir captures;
    std::unique_ptr<Watchdog> watchdog;
    std::unique_ptr<QObject> polls;
};

} // namespace

// The table has a unique index on CD_EQUIP, and the friendly message expected below comes from the
// name of this index.
TEST_F(ErrorWindowGui, UnhandledErrorShowsItsAdviceAndTheDetailsTheRawText) {
    TestDatabase db(TestDatabase::Empty);
    {
        // The table and index are committed in their own transaction, so tr, started afterwards,
        // can use them.
        Transaction ddl(db.connection());
        executeImmediate(
            ddl, "create table CAD_EQUIP (ID_EQUIP integer not null primary key, CD_EQUIP varchar(10))");
        executeImmediate(ddl, "create unique index CODIGO_DO_EQUIPAMENTO_UNQ01 on CAD_EQUIP (CD_EQUIP)");
        ddl.commit();
    }
    Transaction tr(db.connection());
    // The first 'X' succeeds; the second insert in thrower.action collides with it.
    executeImmediate(tr, "insert into CAD_EQUIP values (1, 'X')");

    QStringList jpggerado;
    ErrorWindowContext context;
    context.transaction = [&] { return &tr; };
    // This records every path the hook reports for its JPEG capture.
    context.setJpgGerado = [&](const QString& path) { jpggerado << path; };
    installErrorHook(context);

    Thrower thrower;
    QString raised;
    // The message is recorded and the exception rethrown, so it still reaches the application's
    // handling; raised is what the window must keep as the original error.
    thrower.action = [&] {
        try {
            executeImmediate(tr, "insert into CAD_EQUIP values (2, 'X')");
        } catch (const DatabaseError& e) {
            raised = e.message();
            throw;
        }
    };

    bool shown = false;
    // The poll is registered before fire, because fire does not return until the window has
    // closed.
    whenModal<TfrmErroSistema>([&](TfrmErroSistema* frm) {
        shown = true;
        EXPECT_EQ(frm->windowTitle(), "Velmora - Tecnologia da Informação");
        EXPECT_EQ(frm->lblTitulo()->text(), "Aviso do Sistema");
        EXPECT_EQ(frm->mmErro()->toPlainText(), "CODIGO DO EQUIPAMENTO  já cadastrado!");
        EXPECT_EQ(frm->mmSolucao()->toPlainText(),
                  "Inclusão/Alteração não permitida.\nAltere o conteúdo deste campo ou cancele a operação.");
        EXPECT_EQ(frm->errooriginal, raised);
        // The hook's capture exists while the window is up.
        ASSERT_EQ(jpggerado.size(), 1);
        EXPECT_TRUE(QFileInfo::exists(jpggerado.first()));
        EXPECT_TRUE(QFileInfo(jpggerado.first())
                        .fileName()
                        .contains(QRegularExpression("^VelmoraEmpresa\\d{14}\\.jpg$")))
            << jpggerado.first().toStdString();

        // BitBtn2 opens the details window modally on top of the error window; the next lines
        // check it while it is up.
        frm->BitBtn2()->click();
        TfrmDetalhesTecnicos* details = frm->frmDetalhesTecnicos();
        ASSERT_NE(details, nullptr);
        EXPECT_TRUE(details->isVisible());
        EXPECT_EQ(details->windowTitle(), "Detalhes Técnicos");
        EXPECT_EQ(details->mmDetalhes()->toPlainText(), raised);
        // The error window takes no input until the details close.
        EXPECT_EQ(QApplication::activeModalWidget(), details);
        details->btnFechar()->click();

        // Once the details close, the error window's loop resumes. The outer poll has already
        // stopped, so a new poll is queued, and it closes the window with BitBtn3 so that fire can
        // return.
        whenModal<TfrmErroSistema>([frm](TfrmErroSistema* again) {
            EXPECT_EQ(again, frm);
            EXPECT_EQ(again->frmDetalhesTecnicos(), nullptr); // freed on close
            again->BitBtn3()->click();
        });
    });
    thrower.fire();

    EXPECT_TRUE(shown);
    EXPECT_TRUE(raised.contains(kDuplicate)) << raised.toStdString();
    // Zero means every window was closed by the test itself and not by the timeout.
    EXPECT_EQ(watchdog->closed, 0);
    // The JPEG goes with the window; the bitmap stays.
    EXPECT_EQ(capturesOnDisk(), QStringList{"erro.bmp"});
}

TEST_F(ErrorWindowGui, ForeignKeyAdviceReloadsTheRowsAndEscapeCloses) {
    int todos = 0;
    ErrorWindowContext context;
    context.todos = [&] { ++todos; };
    installErrorHook(context);

    bool shown = false;
    whenModal<TfrmErroSistema>([&](TfrmErroSistema* frm) {
        shown = true;
        EXPECT_EQ(frm->mmSolucao()->toPlainText(), "Operação não permitida");
        // The count is already 1 while the window is up, so the reload happens before the window
        // is shown.
        EXPECT_EQ(todos, 1);
        QTest::keyClick(frm, Qt::Key_Escape);
    });
    Thrower thrower;
    thrower.action = [] {
        throw VelmoraError("violation of FOREIGN KEY constraint \"FK_1\" on table \"CAD_SETOR\"");
    };
    thrower.fire();
    EXPECT_TRUE(shown);
    // The count is still 1 after the window closes, so closing it does not reload again.
    EXPECT_EQ(todos, 1);
    EXPECT_EQ(watchdog->closed, 0);
    EXPECT_EQ(capturesOnDisk(), QStringList{"erro.bmp"});
}

TEST_F(ErrorWindowGui, AFailedCaptureIsReportedAndTheErrorStillFollows) {
    // The capture folder is set to a subfolder that does not exist, so saving the JPEG fails.
    ScreenCapture::setFolder(QDir(captures.path()).filePath("sem-pasta"));
    QStringList jpggerado;
    ErrorWindowContext context;
    context.setJpgGerado = [&](const QString& path) { jpggerado << path; };
    installErrorHook(context);

    QStringList shown;
    // The second poll is registered before the first window closes, but it cannot fire until this
    // act returns, and by then BitBtn3 has closed the first window. The failed save is therefore
    // reported first, and the original error follows in a second window.
    whenModal<TfrmErroSistema>([&](TfrmErroSistema* first) {
        shown << first->errooriginal;
        whenModal<TfrmErroSistema>([&](TfrmErroSistema* second) {
            shown << second->errooriginal;
            second->BitBtn3()->click();
        });
        first->BitBtn3()->click();
    });
    // reportError raises the error window directly, with no exception involved.
    VelmoraApplication::reportError("Dataset not in edit or insert mode");

    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("Não foi possível gravar o arquivo")) << shown[0].toStdString();
    EXPECT_EQ(shown[1], "Dataset not in edit or insert mode");
    // Each of the two windows reports an empty path, because neither capture was saved.
    EXPECT_EQ(jpggerado, (QStringList{"", ""}));
    EXPECT_EQ(watchdog->closed, 0);
}

TEST_F(ErrorWindowGui, SilentAbortAndTheIgnoredMessagesShowNothing) {
    // The hook gets an empty context, so none of the callbacks are set.
    installErrorHook({});
    bool shown = false;
    // QWidget matches any modal window at all, so shown turns true if anything appears.
    whenModal<QWidget>([&](QWidget* w) {
        shown = true;
        w->close();
    });
    Thrower thrower;
    thrower.action = [] { throw Abort(); };
    thrower.fire();
    thrower.action = [] { throw TestAbort(); };
    thrower.fire();
    thrower.action = [] { throw DatabaseError("Dataset open"); };
    thrower.fire();
    VelmoraApplication::reportError("JPEG error #41");
    // Waiting 50 ms lets the 10 ms poll run several times before the test concludes that nothing
    // was shown.
    QTest::qWait(50);
    EXPECT_FALSE(shown);
    // Not even the bitmap is written for these errors.
    EXPECT_TRUE(capturesOnDisk().isEmpty());
}

// TearDown removed the previous test's hook, so this exception reaches the application with no
// hook installed.
TEST_F(ErrorWindowGui, BeforeTheHookAPlainErrorBoxShowsTheMessage) {
    bool shown = false;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        shown = true;
        EXPECT_EQ(box->text(), "falha ao abrir o arquivo");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->close();
    });
    Thrower thrower;
    thrower.action = [] { throw std::runtime_error("falha ao abrir o arquivo"); };
    thrower.fire();
    EXPECT_TRUE(shown);
}

// The default test database supplies the parameter row that the mail's company lines are read
// from.
TEST_F(ErrorWindowGui, SupportMailCarriesTheCommentTheCaptureAndTheRawText) {
    TestDatabase db;
    Transaction tr(db.connection());
    UrlRecorder mailer;
    QDesktopServices::setUrlHandler("mailto", &mailer, "open");
    // The destructor restores the mailto handler and clears the support address even when an
    // ASSERT leaves the test early.
    struct Reset {
        ~Reset() {
            QDesktopServices::unsetUrlHandler("mailto");
            TfrmErroSistema::setSupportAddress({});
        }
    } reset;
    TfrmErroSistema::setSupportAddress("suporte@velmora.com.br");

    ErrorWindowContext context;
    context.transaction = [&] { return &tr; };
    context.loginusuario = [] { return QStringLiteral("admin"); };
    const QString raised =
        "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_12\" on table \"CAD_PESSOA\"\n"
        "Problematic key value is (\"ID_PESSOA\" = 1) & #1";
    // This window is built directly from the context, without an exception. The raw text goes into
    // mmErro before show, and the line after show expects the window to have replaced it with its
    // advice.
    TfrmErroSistema frm(context);
    frm.mmErro()->setPlainText(raised);
    frm.show();
    EXPECT_EQ(frm.mmErro()->toPlainText(), "Registro já cadastrado.");

    // BitBtn1 first asks for a comment in this modal dialog; the typed text ends up at the close
    // of the mail body.
    whenModal<TfrmComentarioUsuario>([](TfrmComentarioUsuario* comment) {
        EXPECT_EQ(comment->windowTitle(), "Comentários do Usuário");
        QTest::keyClicks(comment->Memo1(), "Estava salvando o cliente");
        comment->btnOk()->click();
    });
    // The click returns only after the comment dialog has closed and the link has been handed to
    // the mailto handler.
    frm.BitBtn1()->click();

    EXPECT_EQ(frm.comentarios, "Estava salvando o cliente");
    // Sending the mail leaves the error window open.
    EXPECT_TRUE(frm.isVisible());
    ASSERT_EQ(mailer.opened.size(), 1);
    const QUrl link = mailer.opened.first();
    EXPECT_EQ(link.path(), "suporte@velmora.com.br");
    const QUrlQuery query(link);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded),
              "Solicitação de Suporte Técnico - Velmora Serviço");
    const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
    // The body is checked piece by piece with CRLF line ends; the raw text's single newline
    // appears as CRLF inside the Ocorrencia part.
    for (const QString& part : {
             QStringLiteral("Cliente:  Velmora Serviços de Impressão\r\n"),
             QStringLiteral("Módulos Opcionais: B\r\n"),
             QStringLiteral("Usuário: admin\r\n"),
             QStringLiteral("Motivo do Aviso:\r\n Registro já cadastrado.\r\n"),
             QStringLiteral(
                 "Ocorrencia: \r\n violation of PRIMARY or UNIQUE KEY constraint \"INTEG_12\" on table "
                 "\"CAD_PESSOA\"\r\nProblematic key value is (\"ID_PESSOA\" = 1) & #1\r\n"),
             QStringLiteral("Comentários do Usuário: \r\n Estava salvando o cliente"),
         })
        EXPECT_TRUE(body.contains(part)) << part.toStdString() << "\n--- in ---\n" << body.toStdString();

    // The body names the e-mail's capture, which stays on disk.
    const QStringList jpegs = QDir(captures.path()).entryList({"Velmoraservico*.jpg"}, QDir::Files);
    ASSERT_EQ(jpegs.size(), 1);
    // The stamp comes from the capture file's modification time in ddMMyyyyhhmmss form. The body
    // names the file with an upper-case .JPG extension, while on disk it matches *.jpg.
    const QString stamp =
        QFileInfo(QDir(captures.path()).filePath(jpegs.first())).lastModified().toString("ddMMyyyyhhmmss");
    EXPECT_TRUE(body.contains("Arquivo de Imagem Gerado:\r\n Velmoraservico" + stamp + ".JPG\r\n"))
        << body.toStdString();
    EXPECT_EQ(watchdog->closed, 0);
    frm.close();
}

// MessageBoxDialogs maps Dialogs captions, icons, buttons and default answers onto a QMessageBox
// with Portuguese button texts.
TEST_F(ErrorWindowGui, MessageBoxesSpeakPortugueseAndHonourTheDefault) {
    MessageBoxDialogs dialogs;
    whenModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "Aviso do Sistema");
        EXPECT_EQ(box->text(), "Confirma a exclusão?");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        QStringList texts;
        for (QAbstractButton* b : box->buttons())
            texts << b->text();
        // Sorting makes the check independent of the order of the buttons.
        texts.sort();
        EXPECT_EQ(texts, (QStringList{"Não", "Sim"}));
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), "Não");
        // Clicking Yes, although No is the default, makes question return true.
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(dialogs.question("Confirma a exclusão?", Dialogs::defaultCaption(), Dialogs::Answer::No));

    whenModal<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "Aviso do istema");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->button(QMessageBox::Ok)->text(), "OK");
        EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), "Cancelar");
        // Escape chooses Cancel even though Ok is the default answer, so show returns
        // Answer::Cancel.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(dialogs.show("Aviso do istema", "Erro ao gravar.", Dialogs::Icon::Error,
                           Dialogs::Button::Ok | Dialogs::Button::Cancel, Dialogs::Answer::Ok),
              Dialogs::Answer::Cancel);
    EXPECT_EQ(watchdog->closed, 0);
}

#include "ErrorWindowGuiTest.moc"
