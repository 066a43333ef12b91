#pragma once

#include <QDialog>
#include <QList>
#include <functional>

#include "framework/SpreadsheetExport.h"

class Dataset;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

// "Exporta Dados para o Excel": writes the rows of the active registry form, with the columns of its
// grid, into `<program folder>/Excel/<name>.xlsx`, says where the file went and offers to open its
// folder.
class TfrmParametroExcel : public QDialog {
    Q_OBJECT
public:
    TfrmParametroExcel(Dataset& dataset, QList<SpreadsheetColumn> columns, QWidget* parent = nullptr);

    // The visible columns of a grid over a DatasetModel (directly or through proxies that keep its
    // columns), in the order shown: titles as the grid shows them, and fields.
    static QList<SpreadsheetColumn> colunasGrade(const QTableView& grid);

    QLineEdit* mskNomeArquivo;
    QProgressBar* Gauge1;
    QLabel* lblAguarde;
    QPushButton* btnGerarArquivo;
    QPushButton* BitBtn1;

    // The row count of the last export.
    qint64 iQtdeRegistros = 0;
    // The folder the "Excel" folder goes under: the program's own.
    QString pastaPrograma;
    // Opens the folder of the file written, when the user asks to; the desktop's file manager by
    // default.
    std::function<void(const QString& pasta)> abrePasta;

    void btnGerarArquivoClick();

private:
    Dataset& m_dataset;
    QList<SpreadsheetColumn> m_columns;
};
