/*
 * Builds the database choice: a read-only box filled only by a file browser, and an OK button
 * whose handler validates the choice. bttPesquisarClick turns the chosen .fdb or .ini into a
 * server settings path and checks that this file exists. On success it stores the path for
 * localarquivoiniteste and accepts. On any failure it warns, refocuses the box and leaves the
 * dialog open with the stored path unchanged.
 */
#include "TfrmLocalIni.h"

#include "data/SettingsChain.h"
#include "dialogs/Dialogs.h"
#include "framework/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmLocalIni::TfrmLocalIni(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLocalIni"));
    setWindowTitle(QStringLiteral("Conexão com o Banco de Dados"));
    // These flags keep the title bar but give no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto* aviso = new QLabel(QStringLiteral("AVISO:"), this);
    aviso->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    layout->addWidget(aviso);
    layout->addWidget(new QLabel(
        QStringLiteral("O Sistema não encontrou uma conexão \nválida para o Banco de Dados."), this));
    layout->addWidget(new QLabel(
        QStringLiteral("Indique o arquivo do Banco de Dados que será utilizado no aplicativo:"), this));
    auto* row = new QHBoxLayout;
    m_fe = new QLineEdit(this);
    m_fe->setObjectName(QStringLiteral("fe"));
    m_fe->setReadOnly(true); // a file must be browsed
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    row->addWidget(m_fe);
    row->addWidget(browse);
    layout->addLayout(row);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("bttPesquisar"));
    layout->addWidget(m_ok, 0, Qt::AlignRight);

    connect(browse, &QToolButton::clicked, this, [this] {
        // An installed program's folder holds no databases: the user's own folder is a better start.
        const QString program = QCoreApplication::applicationDirPath();
        const QString start = ProgramFolders::isInstalled(program) ? QDir::homePath() : program;
        // The office's settings file, handed out by the administrator, leads to a server's database.
        const QString file = QFileDialog::getOpenFileName(
            this, windowTitle(), start,
            QStringLiteral("Banco de Dados ou arquivo de configuração (*.fdb *.ini);;"
                           "Banco de Dados ( *.fdb ) (*.fdb);;Arquivo de configuração ( *.ini ) (*.ini)"));
        // A cancelled file dialog returns an empty name and leaves the box as it was; a chosen
        // file is stored as an absolute path.
        if (!file.isEmpty())
            m_fe->setText(QFileInfo(file).absoluteFilePath());
    });
    connect(m_ok, &QPushButton::clicked, this, &TfrmLocalIni::bttPesquisarClick);
}

void TfrmLocalIni::bttPesquisarClick() {
    if (m_fe->text().isEmpty()) {
        Dialogs::instance().warning(QStringLiteral("Banco de Dados não informado !"));
        m_fe->setFocus();
        return;
    }
    // The box may hold the name between double quotes when it has spaces.
    QString database = m_fe->text();
    // Every double quote is removed, not only the surrounding ones.
    database.remove(u'"');
    // By default the settings path is derived from the database path; choosing a .ini file
    // replaces it below.
    QString settings = SettingsChain::serverSettingsPathForDatabase(database);
    // A settings file chosen itself: the server settings file, or a program settings file naming one.
    if (database.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)) {
        const QString named = SettingsChain::readServerSettingsPath(database);
        // When the chosen .ini names no server settings file, the chosen file itself is taken as
        // the server settings file.
        settings = named.isEmpty() ? database : named;
    }
    // Only the file's existence is checked here, not its content.
    if (!QFileInfo::exists(settings)) {
        Dialogs::instance().warning(
            QStringLiteral("Arquivo de iniciliazação do Banco de Dados não Encontrado !") + u'\n' + settings +
            u'\n' + QStringLiteral("Solicite auxílio do Administrador do Sistema"));
        m_fe->setFocus();
        return;
    }
    // m_chosen is set only on this path, just before accept(), so it stays empty until a valid
    // choice is made.
    m_chosen = settings;
    accept();
}
