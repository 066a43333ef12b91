#pragma once

#include <QWidget>

class Dataset;
class DataSource;
class DatasetModel;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class AuthorizationGuards;

// What the users and groups screens share: a list of the dataset's rows beside the current row's
// boxes and the buttons Incluir, Salvar, Excluir and Cancelar. Typing into a box puts the row into
// edit; Salvar writes the boxes into the row and saves it under the data module's rules.
// The list is locked while a row is being edited, so that an edit is saved or cancelled, never
// dropped by moving away.
class AdminRecordForm : public QWidget {
    Q_OBJECT
public:
    ~AdminRecordForm() override;

    QTableView* grid() const { return m_grid; }
    DatasetModel* model() const { return m_model; }
    QPushButton* btnIncluir() const { return m_btnIncluir; }
    QPushButton* btnSalvar() const { return m_btnSalvar; }
    QPushButton* btnExcluir() const { return m_btnExcluir; }
    QPushButton* btnCancelar() const { return m_btnCancelar; }

    void Incluir();
    // False when the row was not saved (refused by a rule).
    bool Salvar();
    void Excluir();
    void Cancelar();

protected:
    AdminRecordForm(AuthorizationGuards& guards, Dataset& dataset, QWidget* parent);

    AuthorizationGuards& guards() const { return m_guards; }
    Dataset& dataset() const { return m_dataset; }
    QFormLayout* recordLayout() const { return m_recordLayout; }

    // Boxes from the current row (empty when there is none).
    virtual void loadRecord() = 0;
    // The boxes into the row being edited.
    virtual void storeRecord() = 0;
    virtual QWidget* firstEditor() const = 0;

    // A change the user makes in the box starts an edit.
    void watch(QLineEdit* edit);
    void watch(QCheckBox* box);
    void watch(QComboBox* box);
    // Call at the end of the derived constructor.
    void showRecord();

private:
    void beginEdit();
    void recordChanged();
    void updateControls();

    AuthorizationGuards& m_guards;
    Dataset& m_dataset;
    DataSource* m_source;
    DatasetModel* m_model;
    QTableView* m_grid;
    QFormLayout* m_recordLayout;
    QPushButton* m_btnIncluir;
    QPushButton* m_btnSalvar;
    QPushButton* m_btnExcluir;
    QPushButton* m_btnCancelar;
    bool m_loading = false;
};
