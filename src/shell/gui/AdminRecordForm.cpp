/*
 * Base widget for a record screen: a read-only list of the dataset's rows, a form of boxes that
 * the derived class fills, and four action buttons. The m_loading flag guards the trip between the
 * boxes and the row. While loadRecord fills the boxes or beginEdit opens an edit, recordChanged
 * and beginEdit return at once, so they neither reload the boxes nor start a second edit. Every
 * path that moves or changes the row ends in recordChanged, which reloads the boxes, moves the
 * list's selection to the row and refreshes which buttons are enabled. Derived constructors call
 * showRecord once their boxes exist.
 */
#include "AdminRecordForm.h"

#include "data/AuthorizationGuards.h"
#include "dataset/Abort.h"
#include "dataset/DataSource.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetModel.h"
#include "dialogs/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

AdminRecordForm::AdminRecordForm(AuthorizationGuards& guards, Dataset& dataset, QWidget* parent)
    : QWidget(parent), m_guards(guards), m_dataset(dataset) {
    // Closing the screen frees it, which runs the destructor and so cancels any edit still open.
    setAttribute(Qt::WA_DeleteOnClose);
    m_guards.open();

    m_source = new DataSource(&m_dataset, this);
    m_model = new DatasetModel(&m_dataset, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list never edits: editing happens only in the boxes, so the grid only chooses the row.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();

    auto* record = new QWidget(this);
    m_recordLayout = new QFormLayout(record);

    m_btnIncluir = new QPushButton(QStringLiteral("Incluir"), this);
    m_btnIncluir->setObjectName(QStringLiteral("btnIncluir"));
    m_btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    m_btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    m_btnExcluir = new QPushButton(QStringLiteral("Excluir"), this);
    m_btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    m_btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {m_btnIncluir, m_btnSalvar, m_btnExcluir, m_btnCancelar})
        buttons->addWidget(b);

    auto* right = new QVBoxLayout;
    right->addWidget(record);
    right->addStretch();
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(right, 1);

    connect(m_btnIncluir, &QPushButton::clicked, this, &AdminRecordForm::Incluir);
    connect(m_btnSalvar, &QPushButton::clicked, this, [this] { Salvar(); });
    connect(m_btnExcluir, &QPushButton::clicked, this, &AdminRecordForm::Excluir);
    connect(m_btnCancelar, &QPushButton::clicked, this, &AdminRecordForm::Cancelar);
    connect(m_source, &DataSource::stateChanged, this, &AdminRecordForm::updateControls);
    connect(m_source, &DataSource::dataChanged, this, [this](Field* field) {
        // Only a notification without a field reloads the boxes; per-field notifications leave the
        // boxes as they are.
        if (!field)
            recordChanged();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Grid rows count from 0 and recNo from 1, so row 0 is record 1. The dataset is
                // not moved during an edit. An equal recNo is skipped, so the selection that
                // recordChanged sets does not move the dataset again.
                if (current.isValid() && !m_dataset.isEditing() && m_dataset.recNo() != current.row() + 1)
                    m_dataset.setRecNo(current.row() + 1);
            });
}

AdminRecordForm::~AdminRecordForm() {
    // The datasets belong to the data module and outlive the screen: leave them browsing.
    if (m_dataset.isEditing())
        m_dataset.cancel();
}

void AdminRecordForm::showRecord() {
    recordChanged();
    updateControls();
}

void AdminRecordForm::watch(QLineEdit* edit) {
    connect(edit, &QLineEdit::textEdited, this, &AdminRecordForm::beginEdit);
}

void AdminRecordForm::watch(QCheckBox* box) {
    connect(box, &QCheckBox::clicked, this, &AdminRecordForm::beginEdit);
}

void AdminRecordForm::watch(QComboBox* box) {
    connect(box, &QComboBox::activated, this, &AdminRecordForm::beginEdit);
}

void AdminRecordForm::beginEdit() {
    if (m_loading || m_dataset.isEditing())
        return;
    // On an empty list this inserts; what the user just typed must stay in the box.
    m_loading = true;
    // If edit() throws, the flag is cleared before the exception goes on; left set, it would make
    // every later beginEdit and recordChanged return at once.
    try {
        m_source->edit();
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
    // The row is now in edit: this locks the list and enables Salvar and Cancelar.
    updateControls();
}

void AdminRecordForm::recordChanged() {
    if (m_loading)
        return;
    // Guards against re-entry: anything loadRecord causes that reaches beginEdit or recordChanged
    // returns at once.
    m_loading = true;
    loadRecord();
    m_loading = false;
    // The list follows the row (also while it is locked for an edit).
    if (m_dataset.recNo() > 0 && m_dataset.recNo() <= m_model->rowCount())
        m_grid->selectionModel()->setCurrentIndex(m_model->index(m_dataset.recNo() - 1, 0),
                                                  QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    updateControls();
}

// The list is enabled only while browsing, and Salvar and Cancelar only during an edit. Excluir
// needs a stored row in an open, non-empty dataset, not a row being inserted.
void AdminRecordForm::updateControls() {
    const bool editing = m_dataset.isEditing();
    m_grid->setEnabled(!editing);
    m_btnSalvar->setEnabled(editing);
    m_btnCancelar->setEnabled(editing);
    m_btnExcluir->setEnabled(m_dataset.isActive() && !m_dataset.isEmpty() &&
                             m_dataset.state() != DatasetState::Insert);
}

void AdminRecordForm::Incluir() {
    // An open edit is saved first. If a rule refuses it, no row is appended and the edit stays
    // open for correction.
    if (m_dataset.isEditing() && !Salvar())
        return;
    m_dataset.append();
    // Loads the new row into the boxes and refreshes the buttons, then focus goes to the first box
    // so the user can type at once.
    recordChanged();
    if (QWidget* w = firstEditor())
        w->setFocus();
}

bool AdminRecordForm::Salvar() {
    try {
        if (m_dataset.isEditing())
            storeRecord();
        // The guards are asked to save whether or not storeRecord ran.
        m_guards.Salvar(m_dataset);
    } catch (const Abort&) {
        // A rule refused: either the edit is still open for correction, or it was cancelled and the
        // boxes show the row as stored again.
        if (!m_dataset.isEditing())
            recordChanged();
        updateControls();
        return false;
    }
    // After a successful save, the boxes are reloaded from the row as stored.
    recordChanged();
    return true;
}

void AdminRecordForm::Excluir() {
    if (!m_dataset.isActive() || m_dataset.isEmpty())
        return;
    // The default answer is No, so pressing Enter on the question deletes nothing.
    if (!Dialogs::instance().question(QStringLiteral("Excluir este registro ?"), Dialogs::defaultCaption(),
                                      Dialogs::Answer::No))
        return;
    try {
        // A refusal is swallowed here. Whatever state the rule left, recordChanged then shows the
        // current row and refreshes the buttons.
        m_guards.Excluir(m_dataset);
    } catch (const Abort&) {
    }
    recordChanged();
}

void AdminRecordForm::Cancelar() {
    // Discards the open edit; recordChanged then reloads the boxes from whatever row the dataset
    // is on.
    m_dataset.cancel();
    recordChanged();
}
