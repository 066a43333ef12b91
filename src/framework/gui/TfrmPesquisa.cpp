/*
 * Builds the search dialog's three rows and turns what is typed in them into a filter on the
 * dataset. Choosing a field in a row's list runs cbChange, which clears the same field from any
 * other row, builds editors for the field's kind in the row's host widget with fixed object names,
 * and refills the empty lists. MontaFiltro later finds those editors again by name and feeds a
 * SearchFilter, so a renamed editor drops out of the condition. reabre applies the condition and
 * calls the record-counter callback; aplica also warns when a search on a field found nothing.
 */
#include "framework/gui/TfrmPesquisa.h"

#include "dataset/Dataset.h"
#include "dialogs/Dialogs.h"
#include "framework/ConversionError.h"
#include "framework/SearchFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWide = 264;
constexpr int kNarrow = 107;
// The blank character of this mask is a space, so a box the user has emptied displays exactly
// kBlankDate.
const QString kDateMask = QStringLiteral("99/99/9999; ");
const QString kBlankDate = QStringLiteral("  /  /    ");

QString nome(const char* prefix, int row, const char* suffix = "") {
    return QString::fromLatin1(prefix) + QString::number(row) + QString::fromLatin1(suffix);
}

QDoubleSpinBox* numero(QWidget* parent, const QString& name, int decimals, double value) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    // Brazilian locale: the comma is the decimal separator in what the user types and sees.
    box->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    box->setDecimals(decimals);
    box->setRange(-1e13, 1e13);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setValue(value);
    box->setFixedWidth(kNarrow);
    return box;
}

QLineEdit* caixaData(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setInputMask(kDateMask);
    // A new date box starts at today's date, so a fresh range runs from today to today.
    box->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    box->setFixedWidth(kNarrow);
    return box;
}

QLabel* a(QWidget* parent, const QString& name) {
    // Bold "à" placed between the lower and upper box of a range.
    auto* label = new QLabel(QStringLiteral("à"), parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

Decimal valor(const QDoubleSpinBox* box) {
    // Converts at the box's own precision, so an integer box gives a Decimal with no decimals.
    return Decimal::fromDouble(box->value(), box->decimals());
}

// None for a box showing the blank mask.
std::optional<QDate> dataDe(const QLineEdit* box) {
    const QString text = box->displayText();
    if (text == kBlankDate)
        return std::nullopt;
    // A date typed only in part is not blank and does not parse, so it throws, and the whole
    // filter build stops there.
    const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(text.trimmed()));
    return date;
}

} // namespace

TfrmPesquisa::TfrmPesquisa(Dataset& dataset, const QString& mywhere, std::function<void()> TotalRegistros,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_dataset(dataset), m_mywhere(mywhere), m_totalRegistros(std::move(TotalRegistros)) {
    setObjectName(QStringLiteral("frmPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisar os Registros da Tabela"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Campo para Pesquisar"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Conteúdo a Pesquisar"), this), 0, 2);
    const char* marcas[] = {"1º", "2º", "3º"};
    for (int row = 1; row <= 3; ++row) {
        auto* cb = new QComboBox(this);
        cb->setObjectName(nome("cb", row));
        cb->setToolTip(QStringLiteral("Selecione o Campo para Pesquisa"));
        cb->setMinimumWidth(180);
        m_listas[static_cast<size_t>(row - 1)] = cb;
        // activated fires only on a choice by the user, not on the programmatic index changes made
        // by MontaCombos and cbChange.
        connect(cb, &QComboBox::activated, this, [this, row] { cbChange(row); });

        auto* host = new QWidget(this);
        auto* line = new QHBoxLayout(host);
        line->setContentsMargins(0, 0, 0, 0);
        // The stretch stays at the end of the row; editors are inserted before it, so they sit on
        // the left.
        line->addStretch();
        host->setMinimumWidth(kWide + 130);
        m_conteudo[static_cast<size_t>(row - 1)] = host;

        grid->addWidget(new QLabel(QString::fromUtf8(marcas[row - 1]), this), row, 0);
        grid->addWidget(cb, row, 1);
        grid->addWidget(host, row, 2);
    }
    cb1 = m_listas[0];
    cb2 = m_listas[1];
    cb3 = m_listas[2];

    bttPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    bttPesquisar->setObjectName(QStringLiteral("bttPesquisar"));
    bttAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
    bttAplicar->setObjectName(QStringLiteral("bttAplicar"));
    bttMostrarTodos = new QPushButton(QStringLiteral("&Mostrar Todos"), this);
    bttMostrarTodos->setObjectName(QStringLiteral("bttMostrarTodos"));
    BitBtn1 = new QPushButton(QStringLiteral("&Fechar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Without autoDefault these buttons never take over Enter when they get focus, so Enter keeps
    // running the default search.
    for (QPushButton* b : {bttAplicar, bttMostrarTodos, BitBtn1})
        b->setAutoDefault(false);
    bttPesquisar->setDefault(true);
    connect(bttPesquisar, &QPushButton::clicked, this, &TfrmPesquisa::bttPesquisarClick);
    connect(bttAplicar, &QPushButton::clicked, this, &TfrmPesquisa::bttAplicarClick);
    connect(bttMostrarTodos, &QPushButton::clicked, this, &TfrmPesquisa::bttMostrarTodosClick);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {bttPesquisar, bttAplicar, bttMostrarTodos, BitBtn1})
        buttons->addWidget(b);

    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    // The dialog resizes itself to fit each time a row's editors are replaced.
    main->setSizeConstraint(QLayout::SetFixedSize);

    MontaCombos();
    ordemTab();
}

void TfrmPesquisa::MontaCombos() {
    const QStringList labels = SearchFilter::fieldLabels(m_dataset);
    for (QComboBox* cb : m_listas) {
        // A list that already shows a field keeps it; only lists on the blank entry are refilled.
        if (!cb->currentText().isEmpty())
            continue;
        const QSignalBlocker quiet(cb);
        cb->clear();
        // The leading empty item stands for "no field" in this row.
        cb->addItem(QString());
        cb->addItems(labels);
        cb->setCurrentIndex(0);
    }
    // Lists beyond the dataset's field count are disabled: with 2 fields, only cb3 is greyed.
    const int fields = m_dataset.fieldCount();
    if (fields < 3)
        cb3->setEnabled(false);
    if (fields < 2)
        cb2->setEnabled(false);
    if (fields < 1)
        cb1->setEnabled(false);
}

void TfrmPesquisa::cbChange(int row) {
    const QString chosen = lista(row)->currentText();
    // A field is searched in one row only.
    for (int other = 1; other <= 3; ++other) {
        // Example: row 1 picks a field that row 2 already shows; row 2 goes back to blank and
        // loses its editors, and row 1 gets new ones.
        if (other == row || chosen.isEmpty() || lista(other)->currentText() != chosen)
            continue;
        const QSignalBlocker quiet(lista(other));
        lista(other)->setCurrentIndex(0);
        removeEditores(other);
    }
    // When the blank entry was chosen this returns at once and the row's old editors stay; the
    // loop below removes them.
    VerificaTipoCampo(row);
    for (int r = 1; r <= 3; ++r)
        if (lista(r)->currentText().isEmpty())
            removeEditores(r);
    // Refilled last, so the lists just reset to blank get the full field list again.
    MontaCombos();
}

void TfrmPesquisa::VerificaTipoCampo(int row) {
    const Field* field = SearchFilter::fieldByLabel(m_dataset, lista(row)->currentText());
    if (!field)
        return;
    // The row's old editors go first, so switching a row from a date field to a text field leaves
    // no date boxes behind.
    removeEditores(row);
    QWidget* host = m_conteudo[static_cast<size_t>(row - 1)];
    auto* line = static_cast<QHBoxLayout*>(host->layout());
    int at = 0;
    // at grows with each insert, so editors keep the order in which they are put, ahead of the
    // stretch.
    const auto put = [&](QWidget* w) { line->insertWidget(at++, w); };

    const SearchFilter::Editor kind = SearchFilter::editorFor(*field);
    switch (kind) {
    case SearchFilter::Editor::Text:
    case SearchFilter::Editor::Memo:
    case SearchFilter::Editor::PlainText: {
        if (kind == SearchFilter::Editor::Text) {
            // A clerk remembers a word of the name, not how it begins.
            auto* modo = new QComboBox(host);
            modo->setObjectName(nome("mo", row));
            modo->addItem(QStringLiteral("contém"), static_cast<int>(SearchFilter::Match::Contains));
            modo->addItem(QStringLiteral("começa com"), static_cast<int>(SearchFilter::Match::BeginsWith));
            modo->setToolTip(QStringLiteral("Maiúsculas, minúsculas e acentos não fazem diferença"));
            put(modo);
        }
        auto* box = new QLineEdit(host);
        // A PlainText field gets a box with no name, so MontaFiltro never finds it and the row
        // adds nothing to the condition.
        if (kind == SearchFilter::Editor::Text)
            box->setObjectName(nome("me", row));
        else if (kind == SearchFilter::Editor::Memo)
            box->setObjectName(nome("memo", row));
        box->setFixedWidth(kWide);
        put(box);
        break;
    }
    case SearchFilter::Editor::Number:
    case SearchFilter::Editor::Integer: {
        // Number ranges take two decimals and Integer ranges none; both ranges start at 0 to
        // 9999999.
        const int decimals = kind == SearchFilter::Editor::Number ? 2 : 0;
        put(numero(host, nome("ce", row), decimals, 0));
        put(a(host, nome("lb", row)));
        put(numero(host, nome("ce", row, "b"), decimals, 9999999));
        break;
    }
    case SearchFilter::Editor::Date:
        put(caixaData(host, nome("de", row)));
        put(a(host, nome("lb", row)));
        put(caixaData(host, nome("de", row, "b")));
        break;
    case SearchFilter::Editor::Lookup: {
        auto* box = new QComboBox(host);
        box->setObjectName(nome("lc", row));
        box->setFixedWidth(kWide);
        box->setMaxVisibleItems(10);
        for (const SearchFilter::LookupItem& item : SearchFilter::lookupItems(*field))
            box->addItem(item.text, item.key);
        // No item is chosen at first; MontaFiltro then passes a null value to addLookup.
        box->setCurrentIndex(-1);
        put(box);
        break;
    }
    case SearchFilter::Editor::Flag: {
        auto* box = new QCheckBox(host);
        box->setObjectName(nome("ch", row));
        box->setFixedWidth(kWide);
        box->setChecked(true);
        put(box);
        break;
    }
    }
    // Rebuilt so the new editors take their place in the tab chain.
    ordemTab();
}

void TfrmPesquisa::removeEditores(int row) {
    QWidget* host = m_conteudo[static_cast<size_t>(row - 1)];
    // Only the widgets go; the stretch is a layout item and not a child widget, so it stays for
    // the next editors.
    const QList<QWidget*> editors = host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* w : editors)
        delete w;
}

void TfrmPesquisa::ordemTab() {
    QWidget* previous = nullptr;
    // Links each widget after the one before it, which gives one chain from top to bottom.
    const auto chain = [&previous](QWidget* w) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (int row = 1; row <= 3; ++row) {
        chain(lista(row));
        for (QWidget* w :
             m_conteudo[static_cast<size_t>(row - 1)]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->focusPolicy() & Qt::TabFocus)
                chain(w);
    }
    for (QPushButton* b : {bttPesquisar, bttAplicar, bttMostrarTodos, BitBtn1})
        chain(b);
}

QString TfrmPesquisa::MontaFiltro() const {
    bool algum = false;
    SearchFilter filtro(m_mywhere);
    for (int row = 1; row <= 3; ++row) {
        const Field* field = SearchFilter::fieldByLabel(m_dataset, lista(row)->currentText());
        if (!field)
            continue;
        algum = true;
        const QString F = SearchFilter::columnOf(*field);
        // The checks go by editor name, in this order, and the first that matches decides how the
        // row's field is filtered.
        if (auto* me = findChild<QLineEdit*>(nome("me", row))) {
            const auto* modo = findChild<QComboBox*>(nome("mo", row));
            filtro.addWords(F, me->text(),
                            modo ? static_cast<SearchFilter::Match>(modo->currentData().toInt())
                                 : SearchFilter::Match::Contains);
        } else if (auto* memo = findChild<QLineEdit*>(nome("memo", row))) {
            filtro.addMemo(F, memo->text());
        } else if (auto* ce = findChild<QDoubleSpinBox*>(nome("ce", row))) {
            filtro.addRange(F, valor(ce), valor(findChild<QDoubleSpinBox*>(nome("ce", row, "b"))));
        } else if (auto* de = findChild<QLineEdit*>(nome("de", row))) {
            filtro.addDateRange(F, dataDe(de), dataDe(findChild<QLineEdit*>(nome("de", row, "b"))));
        } else if (auto* lc = findChild<QComboBox*>(nome("lc", row))) {
            filtro.addLookup(F, lc->currentIndex() < 0 ? QVariant() : lc->currentData());
        }
        // Check boxes and unnamed text boxes add nothing.
    }
    // With no field chosen in any row, the condition comes from the form's own where clause alone.
    return algum ? filtro.condition() : SearchFilter::noFieldCondition(m_mywhere);
}

void TfrmPesquisa::reabre(const QString& condition) {
    SearchFilter::apply(m_dataset, condition);
    // The callback is optional; without one, only the dataset is re-opened.
    if (m_totalRegistros)
        m_totalRegistros();
}

bool TfrmPesquisa::algumCampo() const {
    for (int row = 1; row <= 3; ++row)
        if (SearchFilter::fieldByLabel(m_dataset, lista(row)->currentText()))
            return true;
    return false;
}

bool TfrmPesquisa::aplica() {
    reabre(MontaFiltro());
    // Without a field the grid empties on purpose; a search that finds nothing says so.
    if (algumCampo() && m_dataset.isActive() && m_dataset.isEmpty()) {
        Dialogs::instance().information(QStringLiteral("Nenhum registro encontrado."));
        return false;
    }
    return true;
}

void TfrmPesquisa::bttAplicarClick() {
    aplica();
}

void TfrmPesquisa::bttPesquisarClick() {
    // Nothing found: the dialog stays, with what was typed, to search again.
    if (aplica())
        accept();
}

void TfrmPesquisa::bttMostrarTodosClick() {
    // Re-opens with the show-all condition built from the form's own where clause, whatever the
    // editors hold, and with no message on an empty result.
    reabre(SearchFilter::showAllCondition(m_mywhere));
}
