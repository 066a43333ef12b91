/*
 * Drives the start-up window: on its first show it finds the server settings file, asking through
 * TfrmLocalIni when the program INI names none. It may start a client self-update, then opens the
 * database connection on a worker thread while the event loop keeps running, and finally lets the
 * user log in. requestTermination sets m_terminate, and FormShow, ConectaBanco and bttEntrarClick
 * check that flag, so Sair or a failed step stops the steps after it. erroconexao set to 10 marks
 * a failed connection for whoever reads the dialog afterwards. FormShow needs the window already
 * on screen, and showEvent arranges that once through a zero-delay timer.
 */
#include "TfrmSplash.h"

#include "TfrmLocalIni.h"
#include "app/Startup.h"
#include "data/SettingsChain.h"
#include "db/DatabaseError.h"
#include "dialogs/Dialogs.h"
#include "framework/ProgramFolders.h"
#include "framework/VelmoraError.h"
#include "shell/UpdaterPrograms.h"
#include "shell/VersionCheck.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>
#include <chrono>
#include <future>

// One value shared by every instance, filled from the program INI in ProcuraLocalIniServidor.
QString TfrmSplash::calculadora;

namespace {

// What went wrong, in the words of whoever refused.
QString motivo(const std::exception& e) {
    // DatabaseError and VelmoraError carry their own message text; any other exception falls back
    // to what(), read in the local 8-bit encoding.
    if (const auto* db = dynamic_cast<const DatabaseError*>(&e))
        return db->message();
    if (const auto* v = dynamic_cast<const VelmoraError*>(&e))
        return v->message();
    return QString::fromLocal8Bit(e.what());
}

// The password box turns what is typed into lower case.
class LowerCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place and never rejects it, so every typed character is kept, only
    // lower-cased; the cursor position argument is left untouched.
    State validate(QString& input, int&) const override {
        input = input.toLower();
        return Acceptable;
    }
};

} // namespace

// The widgets are built in code; the connection object is created here, but nothing opens it until
// ConectaBanco runs from FormShow.
TfrmSplash::TfrmSplash(QWidget* parent)
    : QDialog(parent), m_programFile(QCoreApplication::applicationFilePath()),
      m_ibdTeste(std::make_unique<Connection>()) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Velmora Serviços"));
    // Only the title hint is kept with CustomizeWindowHint, so the title bar has no close button;
    // leaving goes through Sair or Escape, and both call requestTermination.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setText(
        QStringLiteral("<div style='font-size:28pt; font-weight:bold; color:#1f4e79'>Velmora</div>"
                       "<div style='font-size:11pt; color:#555'>Serviços de Impressão</div>"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setMinimumHeight(160);
    // Stays hidden until ConectaBanco has reached the server.
    m_image->hide();
    layout->addWidget(m_image);

    auto* form = new QFormLayout;
    m_usuario = new QLineEdit(this);
    m_usuario->setObjectName(QStringLiteral("meUsuario"));
    m_usuario->setMaxLength(15);
    m_senha = new QLineEdit(this);
    m_senha->setObjectName(QStringLiteral("meSenha"));
    m_senha->setEchoMode(QLineEdit::Password);
    // The validator is parented to the password edit, so Qt deletes it together with the edit.
    m_senha->setValidator(new LowerCaseValidator(m_senha));
    form->addRow(QStringLiteral("Usuário:"), m_usuario);
    form->addRow(QStringLiteral("Senha:"), m_senha);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_entrar = new QPushButton(QStringLiteral("Entrar"), this);
    m_entrar->setObjectName(QStringLiteral("bttEntrar"));
    m_sair = new QPushButton(QStringLiteral("Sair"), this);
    m_sair->setObjectName(QStringLiteral("bttSair"));
    // Return is not left to a focused button; keyPressEvent sends Return and Enter to
    // bttEntrarClick.
    m_entrar->setAutoDefault(false);
    m_sair->setAutoDefault(false);
    buttons->addWidget(m_entrar);
    buttons->addWidget(m_sair);
    layout->addLayout(buttons);

    m_sb = new QStatusBar(this);
    m_sb->setObjectName(QStringLiteral("sb"));
    m_sb->setSizeGripEnabled(false);
    m_sb->setFixedHeight(19);
    layout->addWidget(m_sb);
    resize(420, 220);

    connect(m_entrar, &QPushButton::clicked, this, &TfrmSplash::bttEntrarClick);
    // Sair goes through requestTermination rather than reject, so the flag read by the start-up
    // steps and by main is set too.
    connect(m_sair, &QPushButton::clicked, this, &TfrmSplash::requestTermination);
}

TfrmSplash::~TfrmSplash() = default;

void TfrmSplash::setStatus(const QString& text) {
    m_sb->showMessage(text);
    // repaint draws the message at once, so it shows even when a blocking step follows before the
    // event loop runs again.
    m_sb->repaint();
}

// Always sets the flag; done runs only while the window is visible, and there it ends exec with
// Rejected.
void TfrmSplash::requestTermination() {
    m_terminate = true;
    if (isVisible())
        done(QDialog::Rejected);
}

void TfrmSplash::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent can come again after a hide and show; the start-up steps run only on the first
    // one.
    if (m_shown)
        return;
    m_shown = true;
    // Centres the window on the available area of its screen, leaving out panels and docks.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // Run the start-up once the window is on screen, as the original did in its show handler.
    QTimer::singleShot(0, this, &TfrmSplash::FormShow);
}

void TfrmSplash::FormShow() {
    // Each start-up begins with no update pending, no failed login and no connection failure.
    atualizaprograma = 0;
    tentativa = 0;
    erroconexao = 0;
    // Lets the centred window paint before the settings files are read.
    QCoreApplication::processEvents();
    try {
        ProcuraLocalIniServidor();
    } catch (const VelmoraError& e) {
        // A bad IBUtil.INI value: the platform's own error box; the other start-up steps are skipped.
        QMessageBox::critical(this, QCoreApplication::applicationName(), e.message());
        return;
    }
    QCoreApplication::processEvents();
    // Skipped when a self-update has started (atualizaprograma 1) or termination was requested,
    // for example when the settings dialog returned no path.
    if (!atualizaprograma && !m_terminate) {
        ConectaBanco();
        setWindowTitle(QStringLiteral("Velmora Serviços de Impressão"));
        // Grows the window to 389 pixels high and lifts it by 70, so the login fields and the
        // image shown by ConectaBanco fit.
        resize(width(), 389);
        move(x(), y() - 70);
        setStatus(QStringLiteral("Identificação do Usuário para Entrar no Sistema"));
    }
    // Not after Sair: the check would reach for the server once more.
    if (VerificaAtualizacao && !m_terminate)
        VerificaAtualizacao(*this);
}

// Shows any backup-age warning first, then reads the server settings path and the calculator path
// from the program INI, falling back to the TfrmLocalIni dialog. A VelmoraError thrown here goes
// up to FormShow.
void TfrmSplash::ProcuraLocalIniServidor() {
    const QFileInfo program(m_programFile);
    if (const auto warning = Startup::backupAgeWarning(ProgramFolders::settingsFolder(program.absolutePath()),
                                                       QDate::currentDate()))
        Dialogs::instance().information(*warning);

    const QString programIni = SettingsChain::programIniPath(m_programFile);
    localiniservidor = SettingsChain::readServerSettingsPath(programIni);
    calculadora = SettingsChain::readCalculatorPath(programIni);

    // A path from the program INI is used as it is; otherwise the dialog supplies one, and an
    // empty answer ends the start-up.
    if (!localiniservidor.isEmpty()) {
        localarquivoiniteste = localiniservidor;
    } else {
        // The dialog lives on the stack, and its chosen path is read after exec returns.
        TfrmLocalIni dialog(this);
        dialog.exec();
        localarquivoiniteste = dialog.localarquivoiniteste();
        if (localarquivoiniteste.isEmpty())
            requestTermination();
    }

    // Client self-update: a newer copy of this program beside the server settings file. An installed
    // copy cannot replace itself under /usr; the package manager updates it.
    if (!localiniservidor.isEmpty() && !ProgramFolders::isInstalled(program.absolutePath())) {
        // The server copy has this program's file name in the folder of the server settings file;
        // e.g. settings /mnt/srv/x.ini and program /home/u/prog give /mnt/srv/prog.
        const QString serverFolder = QFileInfo(localiniservidor).absolutePath();
        const QString serverCopy = QDir(serverFolder).filePath(QFileInfo(m_programFile).fileName());
        if (UpdaterPrograms::serverCopyIsNewer(serverCopy, m_programFile)) {
            QString error;
            // When the updater starts, atualizaprograma makes FormShow skip the connection, and
            // this instance asks to end.
            if (UpdaterPrograms::startClientSelfUpdate(serverFolder, m_programFile,
                                                       &VersionCheck::startDetached, &error)) {
                atualizaprograma = 1;
                requestTermination();
            } else {
                // This copy still works: say why the update did not start and go on with it.
                Dialogs::instance().warning(
                    QStringLiteral("A atualização do programa não pôde ser iniciada.\n") + error);
            }
        }
    }
}

// Returns at once after an earlier failure (erroconexao 10) or after Sair. It reads the server
// settings from localarquivoiniteste and opens the connection through abreConexao. It then passes
// the database name to PreparaAtualizacao, closes the connection and saves the settings path into
// the program INI; bttEntrarClick reopens the connection at login. Any exception shows the
// connection failure message, sets erroconexao to 10 and requests termination.
void TfrmSplash::ConectaBanco() {
    if (erroconexao == 10 || m_terminate)
        return;
    // The status bar is made taller for the wait message and goes back to 19 once the connection
    // succeeds.
    m_sb->setFixedHeight(30);
    setStatus(QStringLiteral("Aguarde Conexão..."));
    // Each way out below (the Sair return, success and the catch) restores this cursor once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        m_ibdTeste->close();
        const SettingsChain::ServerSettings settings =
            SettingsChain::readServerSettings(localarquivoiniteste);
        servidor = settings.servidor;
        path = settings.path;
        name = settings.name;
        // A transaction tied to the old parameters is dropped before they change; bttEntrarClick
        // makes a new one.
        m_ibTransaction1.reset();
        m_ibdTeste->setParams(settings.connectionParams());
        abreConexao();
        if (m_terminate) {
            // Sair while the server was being reached.
            QApplication::restoreOverrideCursor();
            m_ibdTeste->close();
            return;
        }
        // PreparaAtualizacao is optional; an empty std::function is skipped.
        if (PreparaAtualizacao)
            PreparaAtualizacao(m_ibdTeste->databaseName(), localiniservidor);
        m_image->show();
        m_ibdTeste->close();
        QString error;
        // The path is written back only after the server answered, so a path chosen in the dialog
        // is remembered only once it has worked.
        if (!SettingsChain::writeServerSettingsPath(SettingsChain::programIniPath(m_programFile),
                                                    localarquivoiniteste, &error))
            throw VelmoraError(error);
        QApplication::restoreOverrideCursor();
        m_sb->setFixedHeight(19);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        // Sair while the server was being reached: the attempt's end is no news to the user.
        if (m_terminate)
            return;
        // 10 is the value that VerificaAtualizacao in main and main's exit code test for a failed
        // connection.
        erroconexao = 10;
        Dialogs::instance().error(SettingsChain::connectionFailureMessage(localarquivoiniteste, motivo(e)));
        requestTermination();
    }
}

// Runs Connection::open on a worker thread through std::async and pumps the event loop every 20 ms
// until it finishes. Entrar stays disabled during the attempt, so bttEntrarClick (reached by click
// or Return) leaves the connection alone while it opens.
void TfrmSplash::abreConexao() {
    // The attempt runs aside so that the window keeps answering (Sair among others) until the
    // server answers or the attempt times out.
    m_entrar->setEnabled(false);
    auto tentativa = std::async(std::launch::async, [conexao = m_ibdTeste.get()] { conexao->open(); });
    while (tentativa.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    m_entrar->setEnabled(true);
    // get rethrows any exception from open into ConectaBanco's handler; Entrar has already been
    // enabled again by then.
    tentativa.get(); // a failure comes out here
}

// Reopens the connection if needed, makes the login transaction once and checks the credentials
// with Startup::checkLogin. On success it stores the user's group, code and login and accepts the
// dialog. Otherwise it counts the try.
void TfrmSplash::bttEntrarClick() {
    // Needed for Return and Enter, which reach this method even while the button is disabled.
    if (!m_entrar->isEnabled())
        return; // still reaching the server
    setStatus(QStringLiteral("Aguarde a Inicialização do Sistema ..."));
    if (!m_ibdTeste->isOpen())
        m_ibdTeste->open();
    // One transaction serves every try; ConectaBanco clears it when the connection parameters
    // change.
    if (!m_ibTransaction1)
        m_ibTransaction1 = std::make_unique<Transaction>(*m_ibdTeste);
    const auto user = Startup::checkLogin(*m_ibTransaction1, m_usuario->text(), m_senha->text());
    if (user) {
        grupousuario = user->grupousuario;
        codusuario = user->codusuario;
        loginusuario = m_usuario->text();
        done(QDialog::Accepted);
        return;
    }
    ++tentativa;
    Dialogs::instance().warning(QStringLiteral("Usuário ou Senha incorreta !"));
    // tentativa starts at 0 in FormShow, so the fourth wrong try (counts 1 to 4) ends the program.
    if (tentativa >= 4) {
        requestTermination();
        setStatus(QStringLiteral("Identificação do Usuário para Entrar no Sistema"));
    }
}

// Return and Enter log in; Escape leaves through requestTermination instead of QDialog's reject,
// so the flag is set; other keys go to QDialog.
void TfrmSplash::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bttEntrarClick();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        requestTermination();
        return;
    }
    QDialog::keyPressEvent(event);
}
