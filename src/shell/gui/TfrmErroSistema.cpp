/*
 * Runs the error report window. The caller fills mmErro with the raised text, and the first show
 * replaces it with a plain-words translation and advice. The Detalhes button opens the
 * untranslated text, and the e-mail button gathers a screen capture, the user's comments and
 * context values into a mailto link. Translation looks up indexes through the context's
 * transaction when there is one, and otherwise through a catalogue that finds nothing. The support
 * address is one process-wide setting shared by every instance.
 */
#include "shell/gui/TfrmErroSistema.h"

#include "framework/UnFuncoes.h"
#include "framework/VelmoraError.h"
#include "shell/ErrorReportMail.h"
#include "shell/ErrorTranslation.h"
#include "shell/ErrorTranslationCatalogue.h"
#include "shell/gui/ScreenCapture.h"
#include "shell/gui/TfrmComentarioUsuario.h"
#include "shell/gui/TfrmDetalhesTecnicos.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A function-local static holds a single address for the whole process, so it can be set before
// any error window exists.
QString& supportAddressSetting() {
    static QString address;
    return address;
}

// Without a connection no index can be looked up: the unique-key checks do not match.
class NoCatalogue : public IndexCatalogue {
public:
    // Every lookup misses: no index exists and none has fields.
    bool indexExists(const QString&) override { return false; }
    QStringList indexFields(const QString&) override { return {}; }
};

// Shared by the error box and the advice box: read-only text with no horizontal scroll bar.
QPlainTextEdit* readOnlyMemo(QWidget* parent, const QString& name) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return memo;
}

} // namespace

TfrmErroSistema::TfrmErroSistema(ErrorWindowContext context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_context(std::move(context)) {
    setWindowTitle(QStringLiteral("Velmora - Tecnologia da Informação"));

    m_titulo = new QLabel(QStringLiteral("Aviso do Sistema"), this);
    QFont big = m_titulo->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    m_titulo->setFont(big);

    m_erro = readOnlyMemo(this, QStringLiteral("mmErro"));
    m_solucao = readOnlyMemo(this, QStringLiteral("mmSolucao"));
    // Default advice, shown only until FormShow replaces it on the first show.
    m_solucao->setPlainText(QStringLiteral("Entre em contato com o suporte técnico."));

    m_email = new QPushButton(QStringLiteral("Enviar e-mail p/ Suporte Técnico"), this);
    m_email->setObjectName(QStringLiteral("BitBtn1"));
    m_detalhesBtn = new QPushButton(QStringLiteral("&Detalhes Técnicos"), this);
    m_detalhesBtn->setObjectName(QStringLiteral("BitBtn2"));
    m_fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    m_fechar->setObjectName(QStringLiteral("BitBtn3"));
    connect(m_email, &QPushButton::clicked, this, &TfrmErroSistema::BitBtn1Click);
    connect(m_detalhesBtn, &QPushButton::clicked, this, &TfrmErroSistema::BitBtn2Click);
    // Fechar goes through the overridden reject, as Esc does, so the capture file is removed on
    // either path.
    connect(m_fechar, &QPushButton::clicked, this, &TfrmErroSistema::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_email);
    buttons->addStretch();
    buttons->addWidget(m_detalhesBtn);
    buttons->addWidget(m_fechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_titulo);
    layout->addWidget(new QLabel(QStringLiteral("Motivo do Aviso:"), this));
    layout->addWidget(m_erro, 3);
    layout->addWidget(new QLabel(QStringLiteral("Instruções ao Usuário:"), this));
    layout->addWidget(m_solucao, 2);
    layout->addLayout(buttons);
    setFixedSize(560, 400);
}

TfrmErroSistema::~TfrmErroSistema() = default;

void TfrmErroSistema::setSupportAddress(const QString& address) {
    supportAddressSetting() = address;
}

QString TfrmErroSistema::supportAddress() {
    return supportAddressSetting();
}

void TfrmErroSistema::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent fires on every show, such as a restore after minimising. The flag limits
    // translation to the first show, because a second run would read the already translated text
    // into errooriginal and translate it again.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmErroSistema::FormShow() {
    // The raw text is saved before it is replaced, because the details window and the e-mail both
    // use errooriginal.
    errooriginal = m_erro->toPlainText();
    // The transaction comes from a callback asked at show time. An empty callback or a null result
    // selects NoCatalogue.
    Transaction* transaction = m_context.transaction ? m_context.transaction() : nullptr;
    ErrorTranslation t;
    if (transaction) {
        ErrorTranslationCatalogue catalogue(*transaction);
        t = translateError(errooriginal, catalogue);
    } else {
        NoCatalogue none;
        t = translateError(errooriginal, none);
    }
    m_erro->setPlainText(t.mmErro);
    m_solucao->setPlainText(t.mmSolucao);
    if (t.todos && m_context.todos)
        m_context.todos();
}

void TfrmErroSistema::BitBtn1Click() {
    // The capture is taken before the comment dialog opens, so that dialog is not in the picture.
    const QString capture = ScreenCapture::capture(QStringLiteral("Velmoraservico"));

    comentarios.clear();
    {
        // The scope destroys the comment dialog right after its text is read. The text is kept
        // whether the user pressed Ok or Esc, since the exec result is ignored.
        TfrmComentarioUsuario frm(this);
        frm.exec();
        comentarios = frm.Memo1()->toPlainText();
    }

    SupportMail mail;
    // Without a transaction the mail keeps its default parameters.
    if (Transaction* transaction = m_context.transaction ? m_context.transaction() : nullptr)
        mail.parameters = readSupportMailParameters(*transaction);
    mail.atualizacao = UnFuncoes::DataArquivo(QCoreApplication::applicationFilePath());
    mail.agora = QDateTime::currentDateTime();
    mail.usuario = m_context.loginusuario ? m_context.loginusuario() : QString();
    mail.mmErro = m_erro->toPlainText();
    mail.mmSolucao = m_solucao->toPlainText();
    mail.errooriginal = errooriginal;
    // This is the capture file's last write time. For an empty or missing path it is an invalid
    // QDateTime.
    mail.capturaGravada = QFileInfo(capture).lastModified();
    mail.comentarios = comentarios;

    // If the desktop cannot open the mailto link, a VelmoraError is raised out of the click slot.
    if (!QDesktopServices::openUrl(supportMailLink(supportAddress(), supportMailBody(mail))))
        throw VelmoraError(QStringLiteral("Não foi possível abrir o programa de e-mail."));
}

void TfrmErroSistema::BitBtn2Click() {
    // Window-modal to this window: the error window stays blocked until the details close,
    // while the caller's modal loop keeps running.
    m_detalhes = new TfrmDetalhesTecnicos(this);
    // The window is shown without exec, so this method returns at once. m_detalhes goes null when
    // the window deletes itself on close.
    m_detalhes->setWindowModality(Qt::WindowModal);
    // The window shows the untranslated text, not the current contents of mmErro.
    m_detalhes->mmDetalhes()->setPlainText(errooriginal);
    m_detalhes->show();
}

void TfrmErroSistema::reject() {
    // An empty jpggerado means there is no capture file to delete.
    if (!jpggerado.isEmpty())
        QFile::remove(jpggerado);
    QDialog::reject();
}
