#pragma once

#include <QString>

class DatasetBase;
class Dataset;
class Progress;
class Transaction;

// Reads every row of the query (by moving to its last row), sets the bar's range to 0..row count
// and its position to 0, and moves the query back to its first row.
void PreparaProgresso(Progress& bar, DatasetBase& query);

// Closes the query, clears its text, attaches it to the auxiliary transaction, sets the text,
// opens it and reads all its rows.
void ReabreConsulta(Dataset& query, Transaction& IBT_Gen, const QString& text);
