#pragma once

#include <QWidget>
#include <memory>

class Dataset;
class DatasetModel;
class Transaction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

// Equipamentos > Coleta de Contadores: per machine with a network address, its last collection
// attempt with the result and message, and its last stored one; filtered by result and by
// machines not collected for N days. Read only: the collection itself runs unattended
// (velmora-admin collect-meters).
class TfrmColetaContadores : public QWidget {
    Q_OBJECT
public:
    explicit TfrmColetaContadores(Transaction& transaction, QWidget* parent = nullptr);
    ~TfrmColetaContadores() override;

    QComboBox* cbResultado;
    QCheckBox* chkSemColeta;
    QSpinBox* spDias;
    QPushButton* btnAtualizar;
    QTableView* grade;
    QLabel* lbTotal;

    // Reads the list again with the filters as they stand.
    void Atualizar();
    Dataset& dataset() const { return *IBQ_Coleta; }

private:
    Transaction& m_transaction;
    std::unique_ptr<Dataset> IBQ_Coleta;
    DatasetModel* m_modelo;
};
