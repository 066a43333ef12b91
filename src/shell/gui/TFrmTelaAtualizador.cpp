/*
 * Builds the update notice as a fixed-size dialog of absolutely placed labels, with "aqui" styled
 * as a link that opens the news URL on a left click. The constructor lays out the short form.
 * preparaAviso adds the heading and request lines only for status "NOVO" and moves the sentence
 * down between them. MostraAvisoAtualizacao combines these for one modal showing, and instala
 * hands it to VersionCheck.
 */
#include "shell/gui/TFrmTelaAtualizador.h"

#include "shell/VersionCheck.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

TFrmTelaAtualizador::TFrmTelaAtualizador(const QUrl& noticias, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_noticias(noticias) {
    setWindowTitle(QStringLiteral("Aviso"));
    setFixedSize(474, 109);

    lbAvisoImport = new QLabel(this);
    lbAvisoImport->setGeometry(8, 6, 458, 34);
    lbAvisoImport->hide();
    Label2 = new QLabel(QStringLiteral("Clique"), this);
    Label3 = new QLabel(QStringLiteral("aqui"), this);
    QFont linkFont = Label3->font();
    linkFont.setUnderline(true);
    Label3->setFont(linkFont);
    QPalette linkPalette = Label3->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    Label3->setPalette(linkPalette);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->installEventFilter(this);
    lbUltAtualizac = new QLabel(this);
    lbParte3 = new QLabel(this);
    lbParte3->hide();
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(392, 80, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    // In the short form the third label is still empty and the sentence sits at y 24.
    placeSentence(24);
}

void TFrmTelaAtualizador::placeSentence(int top) {
    int left = 8;
    for (QLabel* label : {Label2, Label3, lbUltAtualizac}) {
        label->adjustSize();
        label->move(left, top);
        // Labels follow one another with 3 pixels between them: a 30-wide "Clique" at x 8 puts
        // "aqui" at x 41.
        left += label->width() + (label == lbUltAtualizac ? 0 : 3);
    }
}

void TFrmTelaAtualizador::preparaAviso(const QString& status) {
    // Any other status keeps the short form, with the heading and request hidden.
    if (status != QLatin1String("NOVO"))
        return;
    lbAvisoImport->setText(VersionCheck::noticeHeading());
    lbAvisoImport->show();
    itStatus = status;
    lbUltAtualizac->setText(VersionCheck::noticeLinkSentence());
    // The sentence moves from y 24 to y 47, between the heading at y 6 and the request at y 63.
    placeSentence(47);
    lbParte3->setText(VersionCheck::noticeRequest());
    lbParte3->adjustSize();
    lbParte3->move(8, 63);
    lbParte3->show();
}

bool TFrmTelaAtualizador::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label3 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (m_noticias.isValid())
            QDesktopServices::openUrl(m_noticias);
        // The click is consumed even without a valid URL, so nothing else reacts to it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmTelaAtualizador::MostraAvisoAtualizacao(const QString& status, const QUrl& noticias,
                                                 QWidget* parent) {
    // With no parent given, the active window is used. Only when there is none is the notice
    // centred on the primary screen's available area.
    TFrmTelaAtualizador notice(noticias, parent ? parent : QApplication::activeWindow());
    notice.preparaAviso(status);
    if (!notice.parentWidget()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            notice.move(screen->availableGeometry().center() - notice.rect().center());
    }
    notice.Button1->setFocus();
    notice.exec();
}

void TFrmTelaAtualizador::instala() {
    VersionCheck::setNoticePresenter(
        [](const QString& status, const QUrl& noticias) { MostraAvisoAtualizacao(status, noticias); });
}
