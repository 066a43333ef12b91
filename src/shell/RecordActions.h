#pragma once

#include <QString>
#include <functional>
#include <optional>

class Dataset;
class DatasetBase;
class Transaction;

// What the record toolbar does to the active registry form's dataset, without the widgets: the
// main window adds the button states, the focus and the status bar. Messages and questions go
// through Dialogs; a refusal that should end the calling operation silently throws Abort.
class RecordActions {
public:
    // `IBQ_Gen` is the main window's scratch query (the record count runs in it).
    RecordActions(Transaction& IBTransaction, Dataset& IBQ_Gen);

    // The number of rows the dataset's statement selects, counted in the database. Any failure (a
    // dataset that is no query, a statement without "from", a count the database refuses) gives
    // none: the counter keeps its previous text.
    std::optional<qint64> TotalRegistros(const DatasetBase* ds);
    // The same number without asking the database, when the dataset has read every row its
    // statement selects and holds no change of its own; none otherwise.
    static std::optional<qint64> TotalLido(const DatasetBase* ds);

    // Posts the row being edited or inserted and applies its cached changes, as one unit of work,
    // then commits retaining. A new row gets its key first (AdicionaID of the first field's table
    // and column); when another workstation took that key meanwhile, a new one is drawn, a few
    // times. Returns false when the dataset was not editing (`AbortarProcesso` is cleared). A
    // refusal leaves the dataset in edit with the typing and nothing written; errors propagate.
    // A row deleted elsewhere is said so ("Este registro foi excluído por outro usuário."), the
    // rows are read anew and Abort is thrown.
    bool Salvar(DatasetBase& ds, bool& AbortarProcesso);

    // The pending-edit guard before a move: with ST_CONFIRMA_SAIR "S" in the parameter row it asks
    // "Salvar alterações ?" (Yes saves, No drops the change, Cancel throws Abort); otherwise it saves. Does
    // nothing while the dataset is not editing. `salvar` is the main window's save.
    void SalvaNavegacao(DatasetBase& ds, Dataset* IBQ_Parametros, const std::function<void()>& salvar);

    // Asks "Excluir este registro ?" (No by default) and deletes the current row by its key:
    // negative keys are refused with a warning, key 0 deletes nothing. A delete the database refuses
    // is undone and its error propagates; after a refusal or failure the dataset is back on the
    // remembered key. A row already deleted elsewhere is said so and the rows are read anew.
    void Excluir(DatasetBase& ds);

    // Reads the rows as now stored, through the statement rewritten to "Select * from ...", back on
    // the same row.
    void Atualizar(DatasetBase& ds);

    // Re-opens the dataset with every row its form may show (the form's own condition and order).
    void Todos(DatasetBase& ds, const QString& mywhere, const QString& myorderby);

private:
    void registroExcluido(DatasetBase& ds);

    Transaction& m_tr;
    Dataset& m_gen;
};
