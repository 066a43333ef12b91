/*
 * Carries out the record toolbar's actions on whichever dataset the active form shows, working on
 * the shared transaction and the main window's scratch query. Salvar and Excluir start the
 * transaction when needed, post or delete, apply cached changes and commit retaining. Both send a
 * row deleted elsewhere to registroExcluido, which warns, drops the edit and cached changes, and
 * re-reads through Atualizar. Counting first tries the rows already read and falls back to a count
 * statement derived from the dataset's own text.
 */
#include "shell/RecordActions.h"

#include "data/AdicionaID.h"
#include "dataset/Abort.h"
#include "dataset/Dataset.h"
#include "dataset/DatasetError.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "shell/MainWindowRules.h"

#include <QRegularExpression>

using namespace MainWindowRules;

RecordActions::RecordActions(Transaction& IBTransaction, Dataset& IBQ_Gen)
    : m_tr(IBTransaction), m_gen(IBQ_Gen) {}

std::optional<qint64> RecordActions::TotalLido(const DatasetBase* ds) {
    const auto* query = dynamic_cast<const Dataset*>(ds);
    // A dataset still fetching, in edit, or holding cached changes may not hold exactly the rows
    // stored, so its recordCount is not trusted as the total.
    if (!query || !query->isActive() || !query->isAllFetched() || query->isEditing() ||
        query->updatesPending())
        return std::nullopt;
    return query->recordCount();
}

std::optional<qint64> RecordActions::TotalRegistros(const DatasetBase* ds) {
    if (const std::optional<qint64> lido = TotalLido(ds))
        return lido;
    try {
        // The scratch query is shared with the main window, so it is closed before being reused.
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
        // The count statement selects a single column, read here as the total.
        const qint64 total = m_gen.field(0).asInt64();
        m_gen.close();
        return total;
    } catch (...) {
        // The counter is a courtesy: whatever stops it leaves the previous text in place.
        return std::nullopt;
    }
}

namespace {

// Another workstation drew the same largest-key-plus-one and saved first: the refusal names the
// drawn column alone as the duplicate.
bool colisaoNaChave(const DatabaseError& e, const QString& coluna) {
    static const QRegularExpression chave(QStringLiteral(R"(Problematic key value is \((.*)\))"));
    const QString& texto = e.message();
    if (!texto.contains(QLatin1String("violation of PRIMARY or UNIQUE KEY constraint")) &&
        !texto.contains(QLatin1String("attempt to store duplicate value")))
        return false;
    // The captured group holds the key's column-value pairs; each quoted name followed by "="
    // counts as one column, so a two-column key yields two names and is never treated as a
    // drawn-key collision.
    const QRegularExpressionMatch m = chave.match(texto);
    if (!m.hasMatch())
        return false;
    static const QRegularExpression nome(QStringLiteral(R"re("([^"]+)"\s*=)re"));
    QStringList colunas;
    for (const auto& n : nome.globalMatch(m.captured(1)))
        colunas << n.captured(1);
    return colunas.size() == 1 && colunas.first().compare(coluna, Qt::CaseInsensitive) == 0;
}

// How often a colliding key is drawn anew before the collision goes to the user.
constexpr int TentativasChave = 5;

} // namespace

void RecordActions::registroExcluido(DatasetBase& ds) {
    Dialogs::instance().warning(RecordGone().message());
    auto* query = dynamic_cast<Dataset*>(&ds);
    // The edit is cancelled before the cached changes are dropped, so neither the typing nor any
    // queued change survives the re-read.
    if (ds.isEditing())
        ds.cancel();
    if (query && query->cachedUpdates())
        query->cancelUpdates();
    Atualizar(ds);
}

bool RecordActions::Salvar(DatasetBase& ds, bool& AbortarProcesso) {
    // The checks of the fields run again at the post: a refusal on leaving one no longer has to
    // swallow the next click.
    AbortarProcesso = false;
    if (!ds.isEditing())
        return false;
    if (!m_tr.inTransaction())
        m_tr.start();
    auto* query = dynamic_cast<Dataset*>(&ds);
    // Only an insert on a dataset with fields draws a key; an edit is posted once and any error
    // goes straight to the caller.
    const bool novo = ds.state() == DatasetState::Insert && ds.fieldCount() > 0;
    for (int tentativa = 1;; ++tentativa) {
        if (novo) {
            Field& key = ds.field(0);
            // The key is drawn on every pass, so a retry after a collision posts with a fresh
            // largest-plus-one value.
            key.setValue(QVariant::fromValue(AdicionaID(m_tr, key.relationName(), key.fieldName())));
        }
        try {
            if (query)
                query->postAndApply();
            else
                ds.post();
            break;
        } catch (const RecordGone&) {
            registroExcluido(ds);
            throw Abort();
        } catch (const DatabaseError& e) {
            // Retries only when all hold: a new row, fewer than TentativasChave attempts, the
            // dataset still in edit, and a duplicate on the key column alone. With five attempts
            // the fifth collision is rethrown.
            if (!novo || tentativa >= TentativasChave || !ds.isEditing() ||
                !colisaoNaChave(e, ds.field(0).fieldName()))
                throw;
        }
    }
    if (query)
        query->transaction().commitRetaining();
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
        if (answer == Dialogs::Button::Yes) {
            salvar();
        } else if (answer == Dialogs::Button::No) {
            // Dropped for good: nothing of it may ride along with the next save.
            ds.cancel();
            if (auto* query = dynamic_cast<Dataset*>(&ds); query && query->cachedUpdates())
                query->cancelUpdates();
        } else {
            throw Abort();
        }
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
    // The key's name and value are captured before the delete so the dataset can go back to the
    // row if the delete does not go through.
    const QVariant key = keyField.value();
    auto* query = dynamic_cast<Dataset*>(&ds);
    const auto relocate = [&] {
        // A null key or a closed dataset leaves the position as it is.
        if (!key.isNull() && ds.isActive())
            ds.locate(keyName, key);
    };

    bool stopped = false;
    try {
        // A key of 0 deletes nothing yet still reaches the apply and commit below.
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
        // A refused key writes nothing, so there is nothing to apply or commit.
        if (!stopped) {
            if (query && query->cachedUpdates())
                query->applyUpdates();
            m_tr.commitRetaining();
        }
    } catch (const Abort&) {
        stopped = true; // a delete rule refused it and said why
    } catch (const RecordGone&) {
        registroExcluido(ds);
        return;
    } catch (...) {
        // A delete the database refuses (a row still in use) comes back, and the error window
        // says why.
        if (query && query->cachedUpdates())
            query->cancelUpdates();
        relocate();
        throw;
    }
    if (stopped)
        relocate();
}

void RecordActions::Atualizar(DatasetBase& ds) {
    auto* query = dynamic_cast<Dataset*>(&ds);
    if (!query)
        return;
    if (!m_tr.inTransaction())
        m_tr.start();
    const QString sql = sqlAtualizar(query->sql());
    // An unchanged rewrite, such as a text already in the form "Select * from", needs no new
    // statement, and an open dataset is refreshed in place.
    if (sql == query->sql() && query->isActive()) {
        query->refresh();
        return;
    }
    QString keyName;
    QVariant key;
    // The first field of the current row is remembered as the key so the reopened dataset can
    // return to it; an empty or closed dataset reopens on its first row.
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
    // Closed before the statement is replaced so the new text is the one opened.
    query->close();
    query->setSql(sqlTodos(query->sql(), mywhere, myorderby));
    query->open();
}
