#pragma once

#include <QDialog>
#include <array>
#include <functional>

class Dataset;
class QCheckBox;
class QComboBox;
class QPushButton;

// "Ordenar os Registros da Tabela": orders the active registry form's rows by up to three of its
// labelled fields, each ascending or descending ("Ordem inversa"), by rewriting the statement's
// order clause. The form's own order clause on the main window stays as it was, so "Todos" brings
// the form's order back.
class TfrmOrdena : public QDialog {
    Q_OBJECT
public:
    // `TotalRegistros` refreshes the main window's record counter after each re-open.
    explicit TfrmOrdena(Dataset& dataset, std::function<void()> TotalRegistros = {},
                        QWidget* parent = nullptr);

    QComboBox* cb1;
    QComboBox* cb2;
    QComboBox* cb3;
    QCheckBox* ckbOrdem1;
    QCheckBox* ckbOrdem2;
    QCheckBox* ckbOrdem3;
    QPushButton* bttOrdena;
    QPushButton* bttAplicar;
    QPushButton* BitBtn1;

    void MontaCombos();
    // A field chosen in list 1, 2 or 3 (what choosing an entry runs).
    void cbChange(int row);
    // Rewrites the order clause from the lists and re-opens the dataset.
    void MontaQuery();

    void bttAplicarClick() { MontaQuery(); }
    void bttOrdenaClick();

private:
    Dataset& m_dataset;
    std::function<void()> m_totalRegistros;
    std::array<QComboBox*, 3> m_listas{};
    std::array<QCheckBox*, 3> m_inversa{};
};
