/*
 * Builds a horizontal row of tool buttons, one per entry of buttonInfo, and keeps them in
 * m_buttons keyed by their Button flag. setDataSource connects to the source's state, dataset,
 * record and destruction signals, each of which runs updateButtons to enable or disable every
 * button from the dataset's state and position. click runs the chosen action on the dataset,
 * treats an Abort as a silent stop and emits clicked only when the action completed. The set of
 * visible buttons and the enabled state are kept apart, so hidden buttons are still enabled and
 * disabled.
 */
#include "framework/dbcontrols/DBNavigator.h"

#include "dataset/Abort.h"
#include "dataset/Dataset.h"
#include "dialogs/Dialogs.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// name becomes the object name after "btn", symbol the button text and hint its tool tip.
struct ButtonInfo {
    DBNavigator::Button button;
    const char* name;
    const char* symbol;
    const char* hint;
};

// The order of the table is the order of the buttons from left to right.
const ButtonInfo buttonInfo[] = {
    {DBNavigator::First, "First", "|\u25c0", "Primeiro registro"},
    {DBNavigator::Prior, "Prior", "\u25c0", "Registro anterior"},
    {DBNavigator::Next, "Next", "\u25b6", "Pr\u00f3ximo registro"},
    {DBNavigator::Last, "Last", "\u25b6|", "\u00daltimo registro"},
    {DBNavigator::Insert, "Insert", "+", "Inserir registro"},
    {DBNavigator::Delete, "Delete", "\u2212", "Excluir registro"},
    {DBNavigator::Edit, "Edit", "\u25b2", "Editar registro"},
    {DBNavigator::Post, "Post", "\u2714", "Gravar altera\u00e7\u00f5es"},
    {DBNavigator::Cancel, "Cancel", "\u2716", "Cancelar altera\u00e7\u00f5es"},
    {DBNavigator::Refresh, "Refresh", "\u21bb", "Atualizar dados"},
};

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const ButtonInfo& info : buttonInfo) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String("btn") + QLatin1String(info.name));
        b->setText(QString::fromUtf8(info.symbol));
        b->setToolTip(QString::fromUtf8(info.hint));
        b->setAutoRaise(false);
        const Button which = info.button;
        // which is captured by value, so each button keeps its own action after the loop moves on.
        connect(b, &QToolButton::clicked, this, [this, which] { click(which); });
        layout->addWidget(b);
        m_buttons.insert(which, b);
    }
    // The stretch keeps the buttons packed at the left when the widget is wider than they are.
    layout->addStretch();
    // With no source yet, every button starts disabled.
    updateButtons();
}

void DBNavigator::setDataSource(DataSource* source) {
    // Setting the same source again keeps the existing connections instead of doubling them.
    if (source == m_source)
        return;
    // The old source's signals must stop reaching this navigator before the new ones are
    // connected.
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (m_source) {
        m_connections << connect(m_source, &DataSource::stateChanged, this, &DBNavigator::updateButtons);
        // Only a notification that names no field refreshes the buttons; a change of one field's
        // value is ignored.
        m_connections << connect(m_source, &DataSource::dataChanged, this, [this](Field* f) {
            if (!f)
                updateButtons();
        });
        m_connections << connect(m_source, &DataSource::datasetChanged, this, &DBNavigator::updateButtons);
        // Re-evaluates the buttons when the source goes away.
        m_connections << connect(m_source, &QObject::destroyed, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

void DBNavigator::setVisibleButtons(Buttons buttons) {
    m_visible = buttons;
    // Keys are stored as unsigned and cast back to a Button to test the flag.
    for (auto it = m_buttons.begin(); it != m_buttons.end(); ++it)
        it.value()->setVisible(m_visible.testFlag(static_cast<Button>(it.key())));
}

void DBNavigator::setHint(Button which, const QString& hint) {
    // An unknown button gives a null pointer and the hint is dropped.
    if (QToolButton* b = m_buttons.value(which))
        b->setToolTip(hint);
}

void DBNavigator::updateButtons() {
    DatasetBase* ds = m_source ? m_source->dataset() : nullptr;
    const DatasetState state = m_source ? m_source->state() : DatasetState::Inactive;
    // Because canModify already requires active, ds is never dereferenced below when there is no
    // dataset. For example, right after first() bof is true, so First and Prior are disabled while
    // Next and Last stay enabled unless the dataset is also at eof.
    const bool active = ds && state != DatasetState::Inactive;
    const bool editing = state == DatasetState::Edit || state == DatasetState::Insert;
    const bool canModify = active && ds->canModify();
    const bool up = active && !ds->bof();
    const bool down = active && !ds->eof();
    const auto enable = [this](Button which, bool on) { m_buttons.value(which)->setEnabled(on); };
    enable(First, up);
    enable(Prior, up);
    enable(Next, down);
    enable(Last, down);
    enable(Insert, canModify);
    enable(Delete, canModify && !ds->isEmpty());
    enable(Edit, canModify && !editing && !ds->isEmpty());
    enable(Post, canModify && editing);
    enable(Cancel, canModify && editing);
    // Refresh exists only on Dataset, so other DatasetBase kinds keep it disabled.
    enable(Refresh, active && dynamic_cast<Dataset*>(ds) != nullptr);
}

void DBNavigator::click(Button which) {
    DatasetBase* ds = m_source ? m_source->dataset() : nullptr;
    // With no dataset or an inactive one a click does nothing and emits no clicked.
    if (!ds || !m_source || m_source->state() == DatasetState::Inactive)
        return;
    try {
        switch (which) {
        case First:
            ds->first();
            break;
        case Prior:
            ds->prior();
            break;
        case Next:
            ds->next();
            break;
        case Last:
            ds->last();
            break;
        case Insert:
            ds->insert();
            break;
        case Delete:
            // The question defaults to No; declining returns before updateButtons and clicked.
            if (m_confirmDelete &&
                !Dialogs::instance().question(QStringLiteral("Excluir este registro ?"),
                                              Dialogs::defaultCaption(), Dialogs::Button::No))
                return;
            ds->deleteRecord();
            break;
        case Edit:
            ds->edit();
            break;
        case Post:
            ds->post();
            break;
        case Cancel:
            ds->cancel();
            break;
        case Refresh:
            if (auto* query = dynamic_cast<Dataset*>(ds))
                query->refresh();
            break;
        // A value naming no single button, such as AllButtons, does nothing and emits no signal.
        default:
            return;
        }
    } catch (const Abort&) {
        updateButtons();
        return;
    }
    updateButtons();
    emit clicked(which);
}
