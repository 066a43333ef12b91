/*
 * Provides the shared parts of report parameter dialogs: a grid on pnlParametros that grows one
 * row per linha call, lookup combos over datasets that the dialog owns, date and month fields, and
 * the step that shows a finished PageModel. Datasets made by lista are kept in m_listas and
 * reopened on each activation when access is allowed. Date fields are remembered with their day
 * offset and reset on each show. mostra and the caption helpers are static, and mostra's
 * presentation can be replaced for all dialogs at once.
 */
#include "reports/gui/DialogoRelatorio.h"

#include "app/gui/TfrmSplash.h"
#include "dialogs/Dialogs.h"
#include "framework/dbcontrols/DBLookupComboBox.h"
#include "framework/gui/CampoData.h"
#include "reports/RelatorioServicos.h"
#include "reports/engine/gui/ReportPreview.h"
#include "shell/gui/TfrmMenuPrincipal.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

DialogoRelatorio::Apresentacao& apresentacao() {
    static DialogoRelatorio::Apresentacao a;
    return a;
}

} // namespace

DialogoRelatorio::DialogoRelatorio(TfrmMenuPrincipal& principal, const QString& nome, const QString& titulo)
    : WithMainWindow(principal) {
    setObjectName(nome);
    setWindowTitle(titulo);
    // Margins and spacings are 12, 12, 12, 12 and 8 pixels. All rows added by linha go into this
    // grid.
    m_grade = new QGridLayout(pnlParametros);
    m_grade->setContentsMargins(12, 12, 12, 12);
    m_grade->setHorizontalSpacing(8);
    m_grade->setVerticalSpacing(8);
}

void DialogoRelatorio::setApresentacao(Apresentacao a) {
    apresentacao() = std::move(a);
}

// A replacement presentation, when set, receives the model and the modal flag unchanged, and the
// default preview is skipped. The default preview is always maximized, and modal decides between
// exec, which blocks, and open, which returns at once.
void DialogoRelatorio::mostra(QWidget* parent, report::PageModel model, bool modal) {
    if (apresentacao()) {
        apresentacao()(parent, std::move(model), modal);
        return;
    }
    report::ReportPreview::Options o;
    o.maximized = true;
    if (modal)
        report::ReportPreview::exec(std::move(model), o, parent);
    else
        report::ReportPreview::open(std::move(model), o, parent);
}

// Falls back to a fixed caption when there is no splash window or its title is empty.
QString DialogoRelatorio::nomeSistema() const {
    const TfrmSplash* s = principal().frmSplash;
    return s && !s->windowTitle().isEmpty() ? s->windowTitle()
                                            : QStringLiteral("Velmora Serviços de Impressão");
}

// A null or invalid value means the combo's empty entry. Any other value is converted with
// toLongLong.
std::optional<qint64> DialogoRelatorio::chave(const DBLookupComboBox* combo) {
    const QVariant v = combo->value();
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

void DialogoRelatorio::aviso(const QString& texto) {
    Dialogs::instance().warning(texto);
}

// Each dataset is held by unique_ptr, so its address stays stable when the vector grows. The
// DataSource is parented to the dialog, and the dataset is not opened here but on activation.
DataSource* DialogoRelatorio::lista(const QString& sql) {
    m_listas.push_back(std::make_unique<Dataset>(principal().IBTransaction, sql));
    return new DataSource(m_listas.back().get(), this);
}

DBLookupComboBox* DialogoRelatorio::combo(const char* nome, DataSource* lista, const QString& chave,
                                          const QString& exibe, const QString& vazio) {
    auto* c = new DBLookupComboBox(pnlParametros);
    c->setObjectName(QLatin1String(nome));
    c->setLookupSource(lista);
    c->setLookupField(chave);
    c->setLookupDisplay(exibe);
    c->setDisplayEmpty(vazio);
    c->setMinimumWidth(220);
    return c;
}

// Example: dias = -30 starts the field 30 days before today. The pair kept in m_datas moves it
// back there on every FormShow.
QDateEdit* DialogoRelatorio::data(const char* nome, int dias) {
    auto* d = new CampoData(QDate::currentDate().addDays(dias), pnlParametros);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    m_datas.emplace_back(d, dias);
    return d;
}

// Each combo's change sets the other's value, in both directions. The two are meant to share one
// list.
void DialogoRelatorio::emPar(DBLookupComboBox* a, DBLookupComboBox* b) {
    connect(a, &DBLookupComboBox::changed, this, [a, b] { b->setValue(a->value()); });
    connect(b, &DBLookupComboBox::changed, this, [a, b] { a->setValue(b->value()); });
}

DBLookupComboBox* DialogoRelatorio::comboRepresentante(const char* nome) {
    return combo(
        nome,
        lista(QStringLiteral("select id_pessoa, nm_pesquisa from cad_pessoa where ct_represent = 'S' "
                             "order by nm_pesquisa")),
        QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"), QStringLiteral("<Todos>"));
}

DBLookupComboBox* DialogoRelatorio::comboCliente(const char* nome) {
    return combo(nome,
                 lista(QStringLiteral("select id_pessoa, nm_pesquisa, cd_pessoa from cad_pessoa where "
                                      "ct_cliente = 'S' order by nm_pesquisa")),
                 QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"), QStringLiteral("<Todos>"));
}

void DialogoRelatorio::periodo(const QString& r, QWidget* inicial, QWidget* final) {
    linha(r, {inicial, rotulo(QStringLiteral("até")), final});
}

// The mask accepts two digits, a slash and four digits, with a space as the blank character.
QLineEdit* DialogoRelatorio::mes(const char* nome) {
    auto* e = new QLineEdit(pnlParametros);
    e->setObjectName(QLatin1String(nome));
    e->setInputMask(QStringLiteral("99/9999; "));
    e->setMaximumWidth(80);
    return e;
}

// mesAnoValido receives a local copy of the text. That copy is written back to the field only when
// the month is valid. On failure, the field keeps what the user typed and gets the focus.
bool DialogoRelatorio::validaMes(QLineEdit* campo) {
    QString m = campo->text();
    if (!RelatorioServicos::mesAnoValido(m)) {
        aviso(QStringLiteral("Selecione um mês/ano válido."));
        campo->setFocus();
        return false;
    }
    campo->setText(m);
    return true;
}

QLabel* DialogoRelatorio::rotulo(const QString& texto) {
    return new QLabel(texto, pnlParametros);
}

// Caption in column 0, widgets in one stretched row in column 1. The row just filled gets stretch
// 0 and the next empty row gets stretch 1, so the filled rows stay packed at the top. Example:
// after three calls, rows 0 to 2 have stretch 0 and row 3 has stretch 1.
void DialogoRelatorio::linha(const QString& r, const QList<QWidget*>& widgets) {
    m_grade->addWidget(rotulo(r), m_linhas, 0);
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets)
        h->addWidget(w);
    h->addStretch();
    m_grade->addLayout(h, m_linhas, 1);
    m_grade->setRowStretch(m_linhas, 0);
    ++m_linhas;
    m_grade->setRowStretch(m_linhas, 1);
}

// The base runs first. Then every date field goes back to today plus its offset, so a reopened
// dialog does not keep an old period.
void DialogoRelatorio::FormShow() {
    TfrmParametroRelatorio::FormShow();
    const QDate hoje = QDate::currentDate();
    for (const auto& [d, dias] : m_datas)
        d->setDate(hoje.addDays(dias));
}

// Without access permission, the lists are not reopened. Close then open re-runs each list's
// query, so rows added elsewhere appear.
void DialogoRelatorio::FormActivate() {
    TfrmParametroRelatorio::FormActivate();
    if (!PermissaoAcesso)
        return;
    for (auto& l : m_listas) {
        l->close();
        l->open();
    }
}
