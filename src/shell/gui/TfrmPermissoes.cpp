/*
 * Edits one group's grants. Atualizar builds a two-level tree of the catalogued forms and their
 * components, stores each component's catalogue id on its item, fills the group combo, and then
 * loadGrants ticks the components the group holds. A user's tick marks the window modified through
 * itemChanged, but m_loading suppresses that while the code sets check states itself. Changing
 * group offers to save the previous group's ticks first. Salvar writes the checked ids with
 * setGrants, and Cancelar reloads them from the catalogue. An m_grupo of 0 means no group: the
 * tree is disabled and nothing is saved.
 */
#include "TfrmPermissoes.h"

#include "data/FormCatalogue.h"
#include "dialogs/Dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The role under which each component item keeps its catalogue id; loadGrants and
// checkedComponents read it back. Form items store no id.
constexpr int kIdRole = Qt::UserRole;

// "Incluir — Incluir um novo contato": the caption, and what the button does when the program
// knows it and the caption does not already say it.
QString textoComponente(const QString& form, const AuthorizationCatalogue::Component& c) {
    // Accelerator marks are dropped, e.g. "&Incluir" gives "Incluir". An empty caption falls back
    // to the hint, or to the component name when there is no hint either.
    QString texto = c.caption.trimmed();
    texto.remove(u'&');
    const QString dica = FormCatalogue::dicaDoComponente(form, c.name);
    if (texto.isEmpty())
        return dica.isEmpty() ? c.name : dica;
    // The hint is appended only when it differs from the caption regardless of case, so caption
    // "Incluir" with hint "incluir" stays "Incluir".
    if (!dica.isEmpty() && dica.compare(texto, Qt::CaseInsensitive) != 0)
        texto += QStringLiteral(" — ") + dica;
    return texto;
}

} // namespace

TfrmPermissoes::TfrmPermissoes(Transaction& transaction, QWidget* parent)
    : QWidget(parent), m_catalogue(transaction) {
    // Closing the window destroys it.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmPermissoes"));
    setWindowTitle(QStringLiteral("Permissões de Acesso"));

    m_cbGrupo = new QComboBox(this);
    m_cbGrupo->setObjectName(QStringLiteral("cbGrupo"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvPermissoes"));
    // What an administrator grants: the button as the user sees it, and where it is on its form.
    m_tree->setHeaderLabels({QStringLiteral("Formulário / Componente"), QStringLiteral("Onde fica")});
    // The first column takes the spare width and the second fits its text; without turning off
    // stretchLastSection, the second column would stretch too.
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_tree->setAlternatingRowColors(true);
    m_btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    m_btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    m_btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_btnCancelar->setObjectName(QStringLiteral("btnCancelar"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Nome do Grupo"), this));
    top->addWidget(m_cbGrupo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnSalvar);
    buttons->addWidget(m_btnCancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    // Runs only on the user's choice of group, since Atualizar blocks the combo's signals while
    // refilling it.
    connect(m_cbGrupo, &QComboBox::currentIndexChanged, this, &TfrmPermissoes::groupChanged);
    // itemChanged also fires for check states set by code, including the auto-tristate updates of
    // form items; m_loading keeps those from counting as edits.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this] {
        if (!m_loading)
            setModified(true);
    });
    connect(m_btnSalvar, &QPushButton::clicked, this, &TfrmPermissoes::Salvar);
    connect(m_btnCancelar, &QPushButton::clicked, this, &TfrmPermissoes::Cancelar);
    Atualizar();
    // Measured after Atualizar so the column is sized to rows that exist.
    m_tree->resizeColumnToContents(1);
    resize(sizeHint());
}

void TfrmPermissoes::Atualizar() {
    m_loading = true;
    m_tree->clear();
    for (const AuthorizationCatalogue::Form& f : m_catalogue.forms()) {
        QString titulo = f.caption.trimmed();
        // A trailing hyphen is cut from the form caption, e.g. "Clientes -" gives "Clientes"; an
        // empty title falls back to the form name.
        if (titulo.endsWith(u'-'))
            titulo = titulo.chopped(1).trimmed();
        auto* form = new QTreeWidgetItem(m_tree, {titulo.isEmpty() ? f.name : titulo});
        form->setToolTip(0, f.name);
        // With auto-tristate the form item's tick follows its components, and ticking the form
        // item ticks or unticks all of them.
        form->setFlags(form->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
        form->setCheckState(0, Qt::Unchecked);
        for (const AuthorizationCatalogue::Component& c : f.components) {
            auto* item = new QTreeWidgetItem(
                form, {textoComponente(f.name, c), FormCatalogue::ondeFica(f.name, c.name)});
            item->setToolTip(0, c.name);
            item->setData(0, kIdRole, c.id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            if (!c.ativo) {
                // Gone from its form: only a grant keeps it in the catalogue.
                for (int col = 0; col < 2; ++col)
                    item->setForeground(col, palette().brush(QPalette::Disabled, QPalette::Text));
            }
        }
    }

    // The selected group is kept across a refresh by its id; if it is gone the first group is
    // taken, and with no groups the index is -1.
    const int previous = m_grupo;
    // Signals are blocked so that refilling the combo does not run groupChanged and prompt to
    // save.
    m_cbGrupo->blockSignals(true);
    m_cbGrupo->clear();
    for (const AuthorizationCatalogue::Group& g : m_catalogue.groups())
        m_cbGrupo->addItem(g.name, g.id);
    const int i = m_cbGrupo->findData(previous);
    m_cbGrupo->setCurrentIndex(i >= 0 ? i : (m_cbGrupo->count() > 0 ? 0 : -1));
    m_cbGrupo->blockSignals(false);
    m_loading = false;
    // With no current item currentData is invalid, and toInt gives 0, the no-group value.
    m_grupo = m_cbGrupo->currentData().toInt();
    loadGrants();
}

void TfrmPermissoes::groupChanged() {
    // The ticks on screen belong to the group chosen before: save them first when asked to.
    if (m_modified && m_grupo != 0 && Dialogs::instance().question(QStringLiteral("Salvar alterações ?")))
        m_catalogue.setGrants(m_grupo, checkedComponents());
    // Replaced only after the save, so setGrants still receives the id of the group the ticks
    // belong to.
    m_grupo = m_cbGrupo->currentData().toInt();
    loadGrants();
}

void TfrmPermissoes::loadGrants() {
    // With no group, the empty set unticks every component.
    const QSet<qint64> granted = m_grupo != 0 ? m_catalogue.grants(m_grupo) : QSet<qint64>();
    m_loading = true;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* form = m_tree->topLevelItem(i);
        for (int j = 0; j < form->childCount(); ++j) {
            QTreeWidgetItem* c = form->child(j);
            c->setCheckState(0, granted.contains(c->data(0, kIdRole).toLongLong()) ? Qt::Checked
                                                                                   : Qt::Unchecked);
        }
    }
    m_loading = false;
    // Without a group nothing can be ticked.
    m_tree->setEnabled(m_grupo != 0);
    // A fresh load has nothing to save, so Salvar and Cancelar are disabled.
    setModified(false);
}

// Only component items are read; the derived state of the form items is ignored.
QSet<qint64> TfrmPermissoes::checkedComponents() const {
    QSet<qint64> out;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* form = m_tree->topLevelItem(i);
        for (int j = 0; j < form->childCount(); ++j)
            if (form->child(j)->checkState(0) == Qt::Checked)
                out.insert(form->child(j)->data(0, kIdRole).toLongLong());
    }
    return out;
}

void TfrmPermissoes::setModified(bool modified) {
    m_modified = modified;
    m_btnSalvar->setEnabled(modified);
    m_btnCancelar->setEnabled(modified);
}

void TfrmPermissoes::Salvar() {
    // With no group chosen nothing is written.
    if (m_grupo == 0)
        return;
    m_catalogue.setGrants(m_grupo, checkedComponents());
    setModified(false);
}

void TfrmPermissoes::Cancelar() {
    // Discards the ticks by reading the current group's grants again, which also clears the
    // modified state.
    loadGrants();
}
