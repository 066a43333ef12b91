#include "reports/gui/TfrmImpressaoEnvelope.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "reports/TfrmImpressaoEtiquetaPessoa.h"
#include "reports/engine/gui/ReportPreview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString u8(const char* t) {
    return QString::fromUtf8(t);
}

QLabel* rotulo(const QString& texto, const char* nome, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setObjectName(QLatin1String(nome));
    return l;
}

} // namespace

TfrmImpressaoEnvelope::TfrmImpressaoEnvelope(QWidget* parent) : DialogoEndereco(parent) {
    setObjectName(QStringLiteral("frmImpressaoEnvelope"));
    setWindowTitle(u8("Impressão de Envelope"));
    // The dialog deletes itself on close, so callers must not keep a pointer to it past aoFechar.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* saltar = new QHBoxLayout;
    saltar->addWidget(rotulo(QStringLiteral("Saltar"), "Label1", this));
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The skip count runs from 0 to 999 and starts at 0, meaning printing starts on the sheet's
    // first label.
    SpinEdit1->setRange(0, 999);
    SpinEdit1->setValue(0);
    saltar->addWidget(SpinEdit1);
    saltar->addWidget(rotulo(u8("Etiquetas na Primeira Página"), "Label2", this));
    saltar->addStretch();
    corpo->addLayout(saltar);

    // The envelope controls of the dialog's first use.
    chkImpressoraLazer = new QCheckBox(QStringLiteral("Impressora Laser"), this);
    chkImpressoraLazer->setObjectName(QStringLiteral("chkImpressoraLazer"));
    corpo->addWidget(chkImpressoraLazer);
    RdgModelo = new QGroupBox(QStringLiteral("Modelo"), this);
    RdgModelo->setObjectName(QStringLiteral("RdgModelo"));
    auto* rl = new QHBoxLayout(RdgModelo);
    rl->addWidget(new QRadioButton(u8("Destinatário"), RdgModelo));
    rl->addWidget(new QRadioButton(QStringLiteral("Remetente"), RdgModelo));
    corpo->addWidget(RdgModelo);
    Label14 = rotulo(QStringLiteral("Envelope 23 x 11,5 cm"), "Label14", this);
    Label4 = rotulo(QStringLiteral("Alimentar o envelope pelo centro"), "Label4", this);
    Label13 = rotulo(QStringLiteral("com a aba para baixo"), "Label13", this);
    Lbl_UsarEtiquetas =
        rotulo(QStringLiteral("Usar Etiquetas Tamanho 2,54 cm x 10,16 cm"), "Lbl_UsarEtiquetas", this);
    Label15 = rotulo(QStringLiteral("em Folhas no Tamanho Carta"), "Label15", this);
    for (QLabel* l : {Label14, Label4, Label13, Lbl_UsarEtiquetas, Label15})
        corpo->addWidget(l);
    // The label instructions start hidden and are shown only by modoEtiqueta.
    Lbl_UsarEtiquetas->hide();
    Label15->hide();
}

// Swaps the visible instructions from envelope to label. adjustSize shrinks the dialog to the
// remaining controls.
void TfrmImpressaoEnvelope::modoEtiqueta() {
    setWindowTitle(u8("Impressão de Etiqueta"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{chkImpressoraLazer, Label14, Label4, Label13, RdgModelo})
        w->hide();
    Lbl_UsarEtiquetas->show();
    Label15->show();
    adjustSize();
}

void TfrmImpressaoEnvelope::btnImprimirClick() {
    // The postal code is formatted first, so a code still being edited is grouped before endereco
    // reads it. The preview uses default Options, so it is not maximized and fits the zoom.
    EditCEPExit();
    report::ReportPreview::exec(TfrmImpressaoEtiquetaPessoa(endereco(), SpinEdit1->value()).prepara(), {},
                                this);
}

namespace {

// A "<todos>" combo over a list query's (key, text) rows.
QComboBox* lista(QWidget* pai, const char* nome, Transaction& tr, const QString& sql) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->addItem(QStringLiteral("<todos>"));
    Statement st(tr, sql);
    st.execute();
    while (st.fetch())
        c->addItem(st.asString(1).trimmed(), st.asInt64(0));
    return c;
}

std::optional<qint64> escolha(const QComboBox* c) {
    const QVariant v = c->currentData();
    return v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
}

} // namespace

void TfrmImpressaoEnvelope::permiteFiltro(Transaction& tr) {
    if (gbFiltro)
        return;
    m_tr = &tr;
    gbFiltro = new QGroupBox(u8("Etiquetas de todos os clientes do filtro"), this);
    gbFiltro->setObjectName(QStringLiteral("gbFiltro"));
    auto* f = new QFormLayout(gbFiltro);
    lkSituacao = lista(gbFiltro, "lkSituacao", tr,
                       QStringLiteral("select id_st_cliente, ds_st_cliente from tab_st_cliente order by 2"));
    lkRepresentante = lista(
        gbFiltro, "lkRepresentante", tr,
        QStringLiteral("select id_pessoa, nm_pesquisa from cad_pessoa where ct_represent = 'S' order by 2"));
    // Only cities used by at least one person's address are listed, shown as "city - state".
    lkCidade =
        lista(gbFiltro, "lkCidade", tr,
              QStringLiteral("select c.id_cidade, c.nm_cidade || ' - ' || c.sg_estado from tab_cidade c "
                             "where exists (select 1 from cad_end_pessoa e where e.id_cidade = c.id_cidade) "
                             "order by 2"));
    f->addRow(u8("Situação"), lkSituacao);
    f->addRow(QStringLiteral("Representante"), lkRepresentante);
    f->addRow(QStringLiteral("Cidade"), lkCidade);
    btnImprimirTodos = new QPushButton(QStringLiteral("Imprimir &Todos"), gbFiltro);
    btnImprimirTodos->setObjectName(QStringLiteral("btnImprimirTodos"));
    f->addRow(QString(), btnImprimirTodos);
    corpo->addWidget(gbFiltro);
    connect(btnImprimirTodos, &QPushButton::clicked, this, &TfrmImpressaoEnvelope::btnImprimirTodosClick);
    adjustSize();
}

// The filters are passed in the order situation, representative, city, and an unset combo means no
// restriction on that column. The same skip count as the single label applies to the first sheet.
void TfrmImpressaoEnvelope::btnImprimirTodosClick() {
    if (!m_tr)
        return;
    const QList<EnderecoImpressao> enderecos =
        enderecosEtiquetas(*m_tr, {escolha(lkSituacao), escolha(lkRepresentante), escolha(lkCidade)});
    if (enderecos.isEmpty()) {
        Dialogs::instance().warning(QStringLiteral("Nenhum registro encontrado !"));
        return;
    }
    report::ReportPreview::exec(TfrmImpressaoEtiquetaPessoa(enderecos, SpinEdit1->value()).prepara(), {},
                                this);
}

// Guards aoFechar so it runs once per dialog even if both closeEvent and done run for one close.
void TfrmImpressaoEnvelope::fechou() {
    if (m_fechou)
        return;
    m_fechou = true;
    if (aoFechar)
        aoFechar();
}

void TfrmImpressaoEnvelope::closeEvent(QCloseEvent* event) {
    fechou();
    QDialog::closeEvent(event);
}

void TfrmImpressaoEnvelope::done(int result) {
    fechou();
    QDialog::done(result);
}
