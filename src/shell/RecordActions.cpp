#include "shell/RecordActions.h"

#include "data/AdicionaID.h"
#include "dataset/Abort.h"
#include "dataset/Dataset.h"
#include "db/Transaction.h"
#include "framework/Dialogs.h"
#include "shell/MainWindowRules.h"

using namespace MainWindowRules;

RecordActions::RecordActions(Transaction& IBTransaction, Dataset& IBQ_Gen)
    : m_tr(IBTransaction), m_gen(IBQ_Gen) {}

std::optional<qint64> RecordActions::TotalLido(const DatasetBase* ds) {
    const auto* query = dynamic_cast<const Dataset*>(ds);
    if (!query || !query->isActive() || !query->isAllFetched() || query->isEditing() ||
        query->updatesPending())
        return std::nullopt;
    return query->recordCount();
}

std::optional<qint64> RecordActions::TotalRegistros(const DatasetBase* ds) {
    if (const std::optional<qint64> lido = TotalLido(ds))
        return lido;
    try {
        m_gen.close();
        const auto* query = dynamic_cast<const Dataset*>(ds);
        if (!query)
            return std::nullopt;
        const std::optional<QString> sql = sqlTotalRegistros(query->sql());
        if (!sql)
            return std::nullopt;
        m_gen.setSql(*sql);
        // A detail form's statement counts the rows of its current master, as the form shows them.
        for (const QString& name : m_gen.paramNames())
            m_gen.setParam(name, query->param(name));
        m_gen.open();
        const qint64 total = m_gen.field(0).asInt64();
        m_gen.close();
        return total;
    } catch (...) {
        // The counter is a courtesy: whatever stops it leaves the previous text in place.
        return std::nullopt;
    }
}

bool RecordActions::Salvar(DatasetBase& ds, bool& AbortarProcesso) {
    if (!ds.isEditing())
        return false;
    if (AbortarProcesso) {
        AbortarProcesso = false;
        return false;
    }
    if (!m_tr.inTransaction())
        m_tr.start();
    if (ds.state() == DatasetState::Insert && ds.fieldCount() > 0) {
        Field& key = ds.field(0);
        key.setValue(QVariant::fromValue(AdicionaID(m_tr, key.relationName(), key.fieldName())));
    }
    ds.post();
    if (auto* query = dynamic_cast<Dataset*>(&ds)) {
        if (query->cachedUpdates())
            query->applyUpdates();
        query->transaction().commitRetaining();
    }
    return true;
}

void RecordActions::SalvaNavegacao(DatasetBase& ds, Dataset* IBQ_Parametros,
                                   const std::function<void()>& salvar) {
    if (!ds.isEditing())
        return;
    QString confirma;
    if (IBQ_Parametros) {
        if (!IBQ_Parametros->isActive())
            IBQ_Parametros->open();
        if (Field* f = IBQ_Parametros->findField(QStringLiteral("ST_CONFIRMA_SAIR")))
            confirma = f->asString();
    }
    if (confirma == QLatin1String("S")) {
        const Dialogs::Answer answer = Dialogs::instance().show(
            Dialogs::defaultCaption(), QStringLiteral("Salvar alterações ?"), Dialogs::Icon::Question,
            Dialogs::Button::Yes | Dialogs::Button::No | Dialogs::Button::Cancel, Dialogs::Button::Yes);
        if (answer == Dialogs::Button::Yes)
            salvar();
        else if (answer != Dialogs::Button::No)
            throw Abort();
        return;
    }
    salvar();
}

void RecordActions::Excluir(DatasetBase& ds) {
    if (!ds.isActive() || ds.fieldCount() == 0)
        return;
    if (!Dialogs::instance().question(QStringLiteral("Excluir este registro ?"), Dialogs::defaultCaption(),
                                      Dialogs::Button::No))
        return;
    if (!m_tr.inTransaction())
        m_tr.start();
    Field& keyField = ds.field(0);
    const QString keyName = keyField.fieldName();
    const QVariant key = keyField.value();
    auto* query = dynamic_cast<Dataset*>(&ds);
    const auto relocate = [&] {
        if (!key.isNull() && ds.isActive())
            ds.locate(keyName, key);
    };

    bool stopped = false;
    try {
        switch (decisaoExclusao(keyField.asInt64())) {
        case Exclusao::Excluir:
            ds.deleteRecord();
            break;
        case Exclusao::Recusar:
            // Rows with negative keys are the system's own.
            Dialogs::instance().warning(mensagemExclusaoRecusada());
            stopped = true;
            break;
        case Exclusao::Nada:
            break;
        }
    } catch (const Abort&) {
        stopped = true; // a delete rule refused it and said why
    } catch (...) {
        relocate();
        throw;
    }

    bool failed = false;
    if (!stopped) {
        try {
            if (query && query->cachedUpdates())
                query->applyUpdates();
            m_tr.commitRetaining();
        } catch (...) {
            // A delete the database refuses (a row still in use) comes back without a word.
            failed = true;
            if (query && query->cachedUpdates())
                query->cancelUpdates();
        }
    }
    if (stopped || failed)
        relocate();
}

void RecordActions::Atualizar(DatasetBase& ds) {
    auto* query = dynamic_cast<Dataset*>(&ds);
    if (!query)
        return;
    if (!m_tr.inTransaction())
        m_tr.start();
    const QString sql = sqlAtualizar(query->sql());
    if (sql == query->sql() && query->isActive()) {
        query->refresh();
        return;
    }
    QString keyName;
    QVariant key;
    if (query->isActive() && !query->isEmpty() && query->fieldCount() > 0) {
        keyName = query->field(0).fieldName();
        key = query->field(0).value();
    }
    query->setSql(sql);
    query->open();
    if (!key.isNull())
        query->locate(keyName, key);
}

void RecordActions::Todos(DatasetBase& ds, const QString& mywhere, const QString& myorderby) {
    auto* query = dynamic_cast<Dataset*>(&ds);
    if (!query)
        return;
    query->close();
    query->setSql(sqlTodos(query->sql(), mywhere, myorderby));
    query->open();
}
