#pragma once

#include "reports/EnderecoImpressao.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The older envelope dialog, which the customer form opens (not modally) as the label dialog
// "Impressão de Etiqueta": the address lines, how many labels of the sheet to skip ("Saltar"),
// and "&Imprimir", which previews the label on its sheet. The envelope controls of its first use
// (`chkImpressoraLazer`, `RdgModelo` and their labels) are hidden in label mode.
class TfrmImpressaoEnvelope : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImpressaoEnvelope(QWidget* parent = nullptr);

    QLineEdit* EditNomePessoa;
    QLineEdit* EditNomeContato;
    QLineEdit* EditLogradouro;
    QLineEdit* EditNumero;
    QLineEdit* EditComplemento;
    QLineEdit* EditBairro;
    QLineEdit* EditCidade;
    QLineEdit* EditEstado;
    QLineEdit* EditCEP;
    QSpinBox* SpinEdit1;
    QCheckBox* chkImpressoraLazer;
    QGroupBox* RdgModelo;
    QLabel* Label4;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Lbl_UsarEtiquetas;
    QLabel* Label15;
    QPushButton* btnImprimir;
    QPushButton* btnFechar;

    void preenche(const EnderecoImpressao& endereco);
    EnderecoImpressao endereco() const;
    // Label mode: the caption and the controls the customer form sets.
    void modoEtiqueta();

    void btnImprimirClick();

    // Runs once when the dialog closes, however it is closed (the customer form gives its toolbar
    // buttons back and enables itself).
    std::function<void()> aoFechar;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void fechou();
    bool m_fechou = false;
};
