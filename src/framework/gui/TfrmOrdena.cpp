/*
 * Builds a fixed-size dialog with three rows, each a combo box of the dataset's field labels plus
 * a reverse-order check box, and turns the chosen rows into an order clause that SortOrder applies
 * to the dataset. Choosing an entry in one list clears that label from the other lists, and
 * MontaCombos then refills every list left empty. "Ordenar" applies the order and accepts,
 * "Aplicar" applies it and keeps the dialog open, and "Fechar" rejects. After each apply, the
 * optional counter callback runs.
 */
#include "framework/gui/TfrmOrdena.h"

#include "dataset/Dataset.h"
#include "framework/SortOrder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmOrdena::TfrmOrdena(Dataset& dataset, std::function<void()> TotalRegistros, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_dataset(dataset), m_totalRegistros(std::move(TotalRegistros)) {
    setObjectName(QStringLiteral("frmOrdena"));
    setWindowTitle(QStringLiteral("Ordenar os Registros da Tabela"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Campos Para Ordenar"), this), 0, 1);
    const char* marcas[] = {"1º", "2º", "3º"};
    for (int i = 0; i < 3; ++i) {
        const int row = i + 1;
        auto* cb = new QComboBox(this);
        cb->setObjectName(QStringLiteral("cb%1").arg(row));
        cb->setToolTip(QStringLiteral("Selecione o Campo para Ordenar"));
        cb->setMinimumWidth(220);
        // activated fires only on a user's choice, not on the setCurrentIndex calls below, and it
        // passes the 1-based row on to cbChange.
        connect(cb, &QComboBox::activated, this, [this, row] { cbChange(row); });
        auto* ck = new QCheckBox(QStringLiteral("Ordem inversa"), this);
        ck->setObjectName(QStringLiteral("ckbOrdem%1").arg(row));
        // Index 0..2 matches rows 1..3; cbChange reads these arrays with row - 1, and MontaQuery
        // reads them with i.
        m_listas[static_cast<size_t>(i)] = cb;
        m_inversa[static_cast<size_t>(i)] = ck;
        grid->addWidget(new QLabel(QString::fromUtf8(marcas[i]), this), row, 0);
        grid->addWidget(cb, row, 1);
        grid->addWidget(ck, row, 2);
    }
    cb1 = m_listas[0];
    cb2 = m_listas[1];
    cb3 = m_listas[2];
    ckbOrdem1 = m_inversa[0];
    ckbOrdem2 = m_inversa[1];
    ckbOrdem3 = m_inversa[2];

    bttOrdena = new QPushButton(QStringLiteral("&Ordenar"), this);
    bttOrdena->setObjectName(QStringLiteral("bttOrdena"));
    bttAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
    bttAplicar->setObjectName(QStringLiteral("bttAplicar"));
    bttAplicar->setAutoDefault(false);
    BitBtn1 = new QPushButton(QStringLiteral("&Fechar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    // Enter orders and closes. The other two buttons have auto-default off, so focusing them does
    // not steal Enter.
    bttOrdena->setDefault(true);
    connect(bttOrdena, &QPushButton::clicked, this, &TfrmOrdena::bttOrdenaClick);
    connect(bttAplicar, &QPushButton::clicked, this, &TfrmOrdena::bttAplicarClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bttOrdena);
    buttons->addWidget(bttAplicar);
    buttons->addWidget(BitBtn1);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    MontaCombos();
}

// Rebuilds only the lists whose current text is empty, so a field already chosen survives later
// calls. Each rebuilt list starts with an empty entry meaning "no field" and leaves it selected;
// signals are blocked so the rebuild emits no index changes.
void TfrmOrdena::MontaCombos() {
    const QStringList labels = SortOrder::fieldLabels(m_dataset);
    for (QComboBox* cb : m_listas) {
        if (!cb->currentText().isEmpty())
            continue;
        const QSignalBlocker quiet(cb);
        cb->clear();
        cb->addItem(QString());
        cb->addItems(labels);
        cb->setCurrentIndex(0);
    }
    // Lists beyond the field count are disabled: with 2 fields only cb3 is off, and with 0 fields
    // all three are off.
    const int fields = m_dataset.fieldCount();
    if (fields < 3)
        cb3->setEnabled(false);
    if (fields < 2)
        cb2->setEnabled(false);
    if (fields < 1)
        cb1->setEnabled(false);
}

// Keeps a field from being chosen twice. For example, if row 1 shows "Nome" and the user picks
// "Nome" in row 3, row 1 is reset to its empty entry and then refilled by MontaCombos. Picking the
// empty entry clears nothing.
void TfrmOrdena::cbChange(int row) {
    const QString chosen = m_listas[static_cast<size_t>(row - 1)]->currentText();
    for (int i = 0; i < 3; ++i) {
        QComboBox* other = m_listas[static_cast<size_t>(i)];
        if (i == row - 1 || chosen.isEmpty() || other->currentText() != chosen)
            continue;
        const QSignalBlocker quiet(other);
        other->setCurrentIndex(0);
    }
    MontaCombos();
}

// Rows are read from 1 to 3, so row 1 gives the primary key. Empty rows and labels that
// fieldByLabel does not resolve are skipped, and each row's own check box sets its direction. With
// all rows empty, the empty clause is still applied.
void TfrmOrdena::MontaQuery() {
    SortOrder order;
    for (int i = 0; i < 3; ++i) {
        const QString text = m_listas[static_cast<size_t>(i)]->currentText().trimmed();
        if (text.isEmpty())
            continue;
        if (const Field* field = SortOrder::fieldByLabel(m_dataset, text))
            order.add(*field, m_inversa[static_cast<size_t>(i)]->isChecked());
    }
    SortOrder::apply(m_dataset, order.clause());
    if (m_totalRegistros)
        m_totalRegistros();
}

// Accepts only after the order has been applied.
void TfrmOrdena::bttOrdenaClick() {
    MontaQuery();
    accept();
}
