#pragma once

#include <QDialog>
#include <array>
#include <functional>

class Dataset;
class QComboBox;
class QPushButton;
class QWidget;

// "Pesquisar os Registros da Tabela": filters the active registry form's dataset on up to three of
// its labelled fields. Each chosen field gets editors suited to its type in its row; "&Aplicar"
// rewrites the statement's where clause from them and re-opens the dataset, keeping the form's own
// condition (`mywhere`). The editors carry the names the filter builder looks them up by (`me1`,
// `ce1`/`ce1b`, `de1`/`de1b`, `lc1`, `ch1`, ... for rows 1 to 3).
class TfrmPesquisa : public QDialog {
    Q_OBJECT
public:
    // `TotalRegistros` refreshes the main window's record counter after each re-open.
    TfrmPesquisa(Dataset& dataset, const QString& mywhere, std::function<void()> TotalRegistros = {},
                 QWidget* parent = nullptr);

    QComboBox* cb1;
    QComboBox* cb2;
    QComboBox* cb3;
    QPushButton* bttPesquisar;
    QPushButton* bttAplicar;
    QPushButton* bttMostrarTodos;
    QPushButton* BitBtn1;

    // Refills the lists that have no field chosen and greys those the dataset has no fields for.
    void MontaCombos();
    // A field chosen in list 1, 2 or 3 (what choosing an entry runs).
    void cbChange(int row);
    // The condition of the editors, as "&Aplicar" puts it into the statement.
    QString MontaFiltro() const;

    void bttAplicarClick();
    void bttPesquisarClick();
    void bttMostrarTodosClick();

private:
    QComboBox* lista(int row) const { return m_listas[static_cast<size_t>(row - 1)]; }
    // Builds the editors of a row for the field its list shows.
    void VerificaTipoCampo(int row);
    void removeEditores(int row);
    void ordemTab();
    void reabre(const QString& condition);
    bool algumCampo() const;
    // Applies the filter; false (after saying so) when a search on some field found nothing.
    bool aplica();

    Dataset& m_dataset;
    QString m_mywhere;
    std::function<void()> m_totalRegistros;
    std::array<QComboBox*, 3> m_listas{};
    std::array<QWidget*, 3> m_conteudo{};
};
