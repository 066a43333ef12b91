/*
 * Two helpers for queries: one sizes a progress bar from a query's full row count, and the other
 * re-opens a query with new text.
 */
#include "DatasetUtil.h"

#include "../framework/Progress.h"
#include "Dataset.h"

void PreparaProgresso(Progress& bar, DatasetBase& query) {
    query.last();
    bar.setRange(0, query.recordCount());
    bar.setValue(0);
    query.first();
}

void ReabreConsulta(Dataset& query, Transaction& IBT_Gen, const QString& text) {
    query.close();
    query.setSql(QString());
    query.setTransaction(IBT_Gen);
    query.setSql(text);
    query.open();
    query.fetchAll();
}
