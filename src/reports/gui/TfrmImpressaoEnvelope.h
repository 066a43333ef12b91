#pragma once

#include "reports/gui/DialogoEndereco.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class Transaction;

// The older envelope dialog, which the customer form opens (not modally) as the label dialog
// "Impressão de Etiqueta": the address lines, how many labels of the sheet to skip ("Saltar"),
// and "&Imprimir", which previews the label on its sheet. The envelope controls of its first use
// (`chkImpressoraLazer`, `RdgModelo` and their labels) are hidden in label mode.
class TfrmImpressaoEnvelope : public DialogoEndereco {
    Q_OBJECT
public:
    explicit TfrmImpressaoEnvelope(QWidget* parent = nullptr);

    QSpinBox* SpinEdit1;
    QCheckBox* chkImpressoraLazer;
    QGroupBox* RdgModelo;
    QLabel* Label4;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Lbl_UsarEtiquetas;
    QLabel* Label15;

    // Label mode: the caption and the controls the customer form sets.
    void modoEtiqueta();

    void btnImprimirClick() override;

    // Label mode: labels for every customer of a situation, representative and city in one print,
    // read through `tr` (the main window's).
    void permiteFiltro(Transaction& tr);
    QGroupBox* gbFiltro = nullptr;
    QComboBox* lkSituacao = nullptr;
    QComboBox* lkRepresentante = nullptr;
    QComboBox* lkCidade = nullptr;
    QPushButton* btnImprimirTodos = nullptr;
    void btnImprimirTodosClick();

    // Runs once when the dialog closes, however it is closed (the customer form gives its toolbar
    // buttons back and enables itself).
    std::function<void()> aoFechar;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void fechou();
    Transaction* m_tr = nullptr;
    bool m_fechou = false;
};
