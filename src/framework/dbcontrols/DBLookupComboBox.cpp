/*
 * A QComboBox over a QStandardItemModel holds the keys and display texts of a list dataset, read
 * whole by rebuild. refresh sets the current item from the bound field's value, and activating an
 * item stores its key through store. The list is rebuilt lazily: setters and list-dataset
 * notifications only set m_listDirty, and refresh rebuilds while it is set. The combo registers
 * itself as an observer of the list dataset, and notifications that arrive during the dataset's
 * work are deferred to a queued refresh. m_loading keeps setCurrentIndex from refresh or rebuild
 * from counting as a user choice; without a data source the value lives in m_value.
 */
#include "framework/dbcontrols/DBLookupComboBox.h"

#include "dataset/Abort.h"
#include "dataset/Field.h"

#include <QCollator>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace {

// Item data role, on each row's first item, that holds the row's key.
constexpr int KeyRole = Qt::UserRole + 1;

} // namespace

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent), m_link(new FieldDataLink(this)), m_items(new QStandardItemModel(this)) {
    setModel(m_items);
    // Not editable: only listed keys can be chosen.
    setEditable(false);
    connect(m_link, &FieldDataLink::dataChange, this, &DBLookupComboBox::refresh);
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::onActivated);
}

DBLookupComboBox::~DBLookupComboBox() {
    // Undoes the addObserver made in observe.
    if (m_observed)
        m_observed->removeObserver(this);
}

void DBLookupComboBox::setLookupSource(DataSource* source) {
    if (source == m_listSource)
        return;
    // Only the datasetChanged connection to the old source is dropped.
    if (m_listSource)
        disconnect(m_listConnection);
    m_listSource = source;
    if (m_listSource)
        m_listConnection = connect(m_listSource, &DataSource::datasetChanged, this, [this] {
            m_listDirty = true;
            refresh();
        });
    m_listDirty = true;
    refresh();
}

void DBLookupComboBox::setLookupField(const QString& name) {
    m_lookupField = name;
    m_listDirty = true;
    refresh();
}

void DBLookupComboBox::setLookupDisplay(const QString& names) {
    m_display.clear();
    // Split on ';' with empty parts dropped and spaces trimmed: "A; B;" gives the two fields A and
    // B.
    for (const QString& n : names.split(u';', Qt::SkipEmptyParts))
        m_display << n.trimmed();
    m_listDirty = true;
    refresh();
}

void DBLookupComboBox::setLookupDisplayIndex(int index) {
    m_displayIndex = index;
    m_listDirty = true;
    refresh();
}

void DBLookupComboBox::setDisplayAllFields(bool all) {
    m_displayAll = all;
    m_listDirty = true;
    refresh();
}

void DBLookupComboBox::setDisplayEmpty(const QString& text) {
    m_emptyText = text;
    m_listDirty = true;
    refresh();
}

DatasetBase* DBLookupComboBox::listDataset() const {
    return m_listSource ? m_listSource->dataset() : nullptr;
}

bool DBLookupComboBox::canChange() const {
    // Unbound: changes are allowed unless the control itself is read-only.
    return m_link->dataSource() ? m_link->canModify() : !m_link->readOnly();
}

void DBLookupComboBox::observe(DatasetBase* dataset) {
    if (dataset == m_observed)
        return;
    if (m_observed)
        m_observed->removeObserver(this);
    m_observed = dataset;
    if (m_observed)
        m_observed->addObserver(this);
    // A different list dataset always needs a rebuild.
    m_listDirty = true;
}

void DBLookupComboBox::datasetDestroyed() {
    // m_observed is cleared first so the next observe does not call removeObserver on the
    // destroyed dataset.
    m_observed = nullptr;
    listChanged();
}

void DBLookupComboBox::listChanged() {
    // Notifications caused by rebuild's own reading of the list are ignored.
    if (m_rebuilding)
        return;
    m_listDirty = true;
    // Heard in the middle of the list dataset's own work: read it once that is over.
    if (m_refreshQueued)
        return;
    // At most one refresh is queued, however many notifications arrive.
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshQueued = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void DBLookupComboBox::refreshList() {
    m_listDirty = true;
    refresh();
}

QString DBLookupComboBox::keyText(const QVariant& key) const {
    // Keys are compared by their conversion to VarChar text, so keys of different variant types
    // match when their texts agree.
    return Field::convertTo(ColumnType::VarChar, key).toString();
}

void DBLookupComboBox::rebuild() {
    // m_rebuilding blocks listChanged and m_loading blocks onActivated while the model is cleared
    // and refilled.
    m_rebuilding = true;
    m_loading = true;
    m_items->clear();
    m_keys.clear();
    m_keyTexts.clear();
    // Two display fields give three columns, one per field plus the joined text; with none there
    // are still two, the key's text and the joined text.
    const int columns = static_cast<int>(m_display.size()) + 1; // the display fields, then all of them
    m_items->setColumnCount(std::max(columns, 2));
    const auto addRow = [&](const QVariant& key, const QStringList& texts) {
        QList<QStandardItem*> row;
        for (const QString& t : texts) {
            auto* item = new QStandardItem(t);
            item->setEditable(false);
            row << item;
        }
        // The last column joins every text with two spaces; displayAllFields shows that column.
        auto* all = new QStandardItem(texts.join(QStringLiteral("  ")));
        all->setEditable(false);
        row << all;
        // The key rides on the first item; m_keys and m_keyTexts hold the same keys by row for
        // rowOf.
        row.first()->setData(key, KeyRole);
        m_items->appendRow(row);
        m_keys << key;
        m_keyTexts << keyText(key);
    };
    try {
        if (!m_emptyText.isEmpty()) {
            // The empty row has a null key and blank texts with m_emptyText in the displayed
            // column; an index of 5 with two display fields is clamped to column 1.
            QStringList texts(std::max(columns - 1, 1));
            texts[std::clamp(m_displayIndex, 0, static_cast<int>(texts.size()) - 1)] = m_emptyText;
            addRow(QVariant(), texts);
        }
        DatasetBase* ds = listDataset();
        if (ds && ds->isActive() && !m_lookupField.isEmpty()) {
            ds->fetchAll(); // lookup lists are small, and the whole list is offered
            Field* key = ds->findField(m_lookupField);
            QList<Field*> shown;
            for (const QString& n : std::as_const(m_display))
                if (Field* f = ds->findField(n))
                    shown << f;
            // With no usable display field, the key itself is shown.
            if (shown.isEmpty() && key)
                shown << key;
            QList<std::pair<QVariant, QStringList>> rows;
            // Without the key field no dataset rows are added at all.
            for (int r = 0; key && r < ds->recordCount(); ++r) {
                QStringList texts;
                for (Field* f : std::as_const(shown))
                    texts << ds->displayTextAt(r, *f);
                rows.append({ds->valueAt(r, *key), texts});
            }
            // A list shown by a code (CD_...) is read by code, whatever order the shared list
            // dataset keeps: C2 before C10.
            if (!m_display.isEmpty() &&
                m_display.first().startsWith(QLatin1String("CD_"), Qt::CaseInsensitive)) {
                // Numeric mode compares runs of digits as numbers, and case is ignored;
                // stable_sort keeps the dataset's order among equal first texts.
                QCollator ordem(QLocale(QLocale::Portuguese, QLocale::Brazil));
                ordem.setNumericMode(true);
                ordem.setCaseSensitivity(Qt::CaseInsensitive);
                std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
                    return ordem.compare(a.second.value(0).trimmed(), b.second.value(0).trimmed()) < 0;
                });
            }
            for (const auto& [k, texts] : std::as_const(rows))
                addRow(k, texts);
        }
    } catch (...) {
        // On failure the flags are cleared while m_listDirty stays set, so the next refresh
        // rebuilds again.
        m_rebuilding = false;
        m_loading = false;
        throw;
    }
    const int shownColumns = std::max(columns - 1, 1);
    // displayAllFields shows the joined column; otherwise m_displayIndex clamped to the display
    // fields, so -1 becomes 0.
    setModelColumn(m_displayAll ? shownColumns : std::clamp(m_displayIndex, 0, shownColumns - 1));
    // Several display fields drop down as a table with one column per field and the joined column
    // hidden; the table view is created once and then reused.
    if (m_display.size() > 1) {
        auto* table = qobject_cast<QTableView*>(view());
        if (!table) {
            table = new QTableView(this);
            table->horizontalHeader()->hide();
            table->verticalHeader()->hide();
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->setShowGrid(false);
            setView(table);
        }
        for (int c = 0; c < m_items->columnCount(); ++c)
            table->setColumnHidden(c, c >= shownColumns);
        table->resizeColumnsToContents();
    }
    m_listDirty = false;
    m_loading = false;
    m_rebuilding = false;
}

int DBLookupComboBox::rowOf(const QVariant& key) const {
    if (key.isNull())
        return m_emptyText.isEmpty() ? -1 : 0;
    const QString text = keyText(key);
    for (int r = 0; r < m_keys.size(); ++r)
        if (!m_keys[r].isNull() && m_keyTexts[r] == text)
            return r;
    return -1;
}

QVariant DBLookupComboBox::value() const {
    if (!m_link->dataSource())
        return m_value;
    Field* f = field();
    return f ? f->value() : QVariant();
}

void DBLookupComboBox::refresh() {
    observe(listDataset());
    if (m_listDirty)
        rebuild();
    int row = -1;
    // Bound to a data source that is not active, no item is selected.
    if (!m_link->dataSource() || m_link->isActive())
        row = rowOf(value());
    m_loading = true;
    // Row -1 shows the combo with no item.
    setCurrentIndex(row);
    m_loading = false;
}

void DBLookupComboBox::showPopup() {
    // A combo that cannot change never opens its list.
    if (!canChange())
        return;
    if (m_listDirty)
        refresh();
    QComboBox::showPopup();
    // Runs after QComboBox has placed the popup, so it adjusts the geometry Qt chose.
    ajustaLista();
}

// Qt sizes the popup of a table view by rows it has not laid out yet (a sliver) and to the
// combo's width: the list opens as wide as its texts and tall enough for several rows, inside
// the screen.
void DBLookupComboBox::ajustaLista() {
    QAbstractItemView* lista = view();
    QWidget* janela = lista->window();
    // Only a popup in its own top-level window is resized; an empty list stays as Qt made it.
    if (!janela || janela == window() || count() == 0)
        return;
    auto* table = qobject_cast<QTableView*>(lista);
    int largura = 0;
    int alturaLinha = 0;
    if (table) {
        table->resizeColumnsToContents();
        table->resizeRowsToContents();
        for (int c = 0; c < m_items->columnCount(); ++c)
            if (!table->isColumnHidden(c))
                largura += table->columnWidth(c);
        alturaLinha = table->rowHeight(0);
    } else {
        largura = lista->sizeHintForColumn(modelColumn());
        alturaLinha = lista->sizeHintForRow(0);
    }
    // When no row has a height yet, the font's line height plus 6 pixels is used.
    if (alturaLinha <= 0)
        alturaLinha = fontMetrics().height() + 6;
    // With 30 items and maxVisibleItems 10, 10 rows show and the scroll bar width is added below;
    // 4 items give 4 rows and no scroll bar.
    const int linhas = std::min(count(), std::max(maxVisibleItems(), 1));
    // moldura is what the popup window adds around the viewport.
    const int moldura = janela->height() - lista->viewport()->height();
    const int barra = count() > linhas ? lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    QRect r = janela->geometry();
    // Only widened: at least Qt's width, the combo's width, and the texts plus scroll bar and
    // frame.
    r.setWidth(std::max({r.width(), width(), largura + barra + std::max(moldura, 4) + 4}));
    r.setHeight(std::max(r.height(), linhas * alturaLinha + std::max(moldura, 2)));
    if (const QScreen* tela = screen()) {
        const QRect area = tela->availableGeometry();
        r.setWidth(std::min(r.width(), area.width()));
        r.setHeight(std::min(r.height(), area.height()));
        // After being clamped to the available screen area, the popup is shifted left or up to
        // fit.
        if (r.right() > area.right())
            r.moveRight(area.right());
        if (r.bottom() > area.bottom()) {
            // Above the combo when there is no room below it.
            const int acima = mapToGlobal(QPoint(0, 0)).y() - r.height();
            // acima is the top that puts the popup's bottom at the combo's top, then kept inside
            // the area.
            r.moveTop(std::max(area.top(), std::min(acima, area.bottom() - r.height())));
        }
        if (r.left() < area.left())
            r.moveLeft(area.left());
    }
    janela->setGeometry(r);
}

bool DBLookupComboBox::store(const QVariant& key) {
    if (!m_link->dataSource()) {
        // Unbound: the key is kept in m_value unless the control is read-only.
        if (m_link->readOnly())
            return false;
        m_value = key;
        return true;
    }
    Field* f = field();
    if (!f)
        return false;
    // An unchanged key, with the same text and the same nullness, stores nothing and returns
    // false, so no edit starts and no changed signal follows.
    if (keyText(f->value()) == keyText(key) && f->isNull() == key.isNull())
        return false;
    bool editing = false;
    try {
        editing = m_link->edit();
    } catch (...) {
        refresh();
        throw;
    }
    // A refused edit stores nothing; the caller's refresh puts the old item back.
    if (!editing)
        return false;
    try {
        field()->setValue(key);
    } catch (...) {
        refresh();
        throw;
    }
    return true;
}

void DBLookupComboBox::locateInList(const QVariant& key) {
    DatasetBase* ds = listDataset();
    if (key.isNull() || !ds || !ds->isActive() || m_lookupField.isEmpty())
        return;
    try {
        // Moves the list dataset onto the chosen key; an Abort there is ignored and the stored
        // value stands.
        ds->locate(m_lookupField, key);
    } catch (const Abort&) {
    }
}

void DBLookupComboBox::onActivated(int row) {
    // Activations during loading, or for rows outside the key list, are ignored.
    if (m_loading || row < 0 || row >= m_keys.size())
        return;
    const QVariant key = m_keys[row];
    const bool stored = store(key);
    // Runs whether or not the key was stored, so the shown item matches the value again.
    refresh();
    if (stored) {
        locateInList(key);
        // changed is emitted only for a user choice that was stored.
        emit changed();
    }
}

void DBLookupComboBox::setValue(const QVariant& key) {
    // Unlike onActivated, a value set by code emits no changed signal.
    const bool stored = store(key);
    refresh();
    if (stored)
        locateInList(key);
}
