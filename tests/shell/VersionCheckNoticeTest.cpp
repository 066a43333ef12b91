/*
 * Checks that VersionCheck::MostraAvisoAtualizacao, after TFrmTelaAtualizador::instala, shows the
 * update notice as a modal window with the expected title, size, status and texts. It also checks
 * that clicking the link label opens the configured news URL. A recorder object takes over https
 * URLs through QDesktopServices, so the click is captured and no browser starts. A zero-delay
 * timer inspects and closes the notice from inside its modal loop, while a ten-second guard closes
 * any modal widget still open. A scope guard removes the handler and clears the notice presenter
 * when the test ends.
 */
#include <gtest/gtest.h>

#include "VersionCheckTestSupport.h"
#include "shell/VersionCheck.h"
#include "shell/gui/TFrmTelaAtualizador.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Collects each URL it is handed, in order. open must be a slot because
// QDesktopServices::setUrlHandler invokes the handler by method name.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

TEST(UpdateNotice, ShowsTheNewVersionAndOpensTheNewsPage) {
    ensureApplication();
    UrlRecorder recorder;
    // The handler is registered before the notice opens, so the click on the link label reaches
    // the recorder.
    QDesktopServices::setUrlHandler("https", &recorder, "open");
    TFrmTelaAtualizador::instala();
    // The destructor also runs when an ASSERT leaves the test early, so later tests never inherit
    // the https handler or a presenter left set.
    struct Reset {
        ~Reset() {
            QDesktopServices::unsetUrlHandler("https");
            VersionCheck::setNoticePresenter(nullptr);
        }
    } reset;
    // The link must open this URL exactly as configured, percent encoding included.
    const QUrl news("https://noticias.example/search/label/Atualiza%C3%A7%C3%A3o");
    VersionCheck check;
    check.setSettings({QStringLiteral("http://127.0.0.1:1"), news, {}});

    // Never leave the test hanging in the modal loop.
    QTimer guard;
    guard.setSingleShot(true);
    // Closing whatever modal widget is active ends the modal loop even if the zero-delay check
    // below never closes the notice itself.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    guard.start(10000);
    bool seen = false;
    // A zero-delay timer fires only once an event loop runs, which here is the modal loop started
    // by MostraAvisoAtualizacao, so the notice is already the active modal widget by then.
    QTimer::singleShot(0, [&] {
        auto* notice = qobject_cast<TFrmTelaAtualizador*>(QApplication::activeModalWidget());
        // A failed ASSERT only returns from this lambda, so seen stays false and the check after
        // the call reports it.
        ASSERT_NE(notice, nullptr);
        seen = true;
        EXPECT_EQ(notice->windowTitle(), "Aviso");
        EXPECT_EQ(notice->size(), QSize(474, 109));
        EXPECT_EQ(notice->itStatus, "NOVO");
        EXPECT_EQ(notice->lbAvisoImport->text(),
                  "AVISO IMPORTANTE:\nJá está disponível no site da Velmora uma nova versão deste sistema.");
        // The three labels join with no space between the second and third, and the third label
        // holds the clickable part.
        EXPECT_EQ(notice->Label2->text() + notice->Label3->text() + notice->lbUltAtualizac->text(),
                  "Cliqueaqui para consultar o conteúdo das últimas atualizações.");
        EXPECT_EQ(notice->lbParte3->text(),
                  "Solicite ao administrador que faça a atualização assim que for possível.");
        EXPECT_TRUE(notice->lbParte3->isVisible());
        QTest::mouseClick(notice->Label3, Qt::LeftButton);
        EXPECT_EQ(recorder.opened, QList<QUrl>{news});
        // Closing through the button ends the modal loop and lets MostraAvisoAtualizacao return.
        notice->Button1->click();
    });
    // Blocks in the notice's modal loop until one of the timers closes it.
    check.MostraAvisoAtualizacao(QStringLiteral("NOVO"));
    EXPECT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

#include "VersionCheckNoticeTest.moc"
