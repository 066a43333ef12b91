#pragma once

#include "reports/EnderecoImpressao.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// What the envelope and label dialogs share: the nine address lines the customer form hands over
// (the user may correct them), and "&Imprimir" and "&Fechar" (Esc) at the bottom. A postal code of
// 8 characters is grouped as 12345-678 on leaving its field.
class DialogoEndereco : public QDialog {
    Q_OBJECT
public:
    QLineEdit* EditNomePessoa;
    QLineEdit* EditNomeContato;
    QLineEdit* EditLogradouro;
    QLineEdit* EditNumero;
    QLineEdit* EditComplemento;
    QLineEdit* EditBairro;
    QLineEdit* EditCidade;
    QLineEdit* EditEstado;
    QLineEdit* EditCEP;
    QPushButton* btnImprimir;
    QPushButton* btnFechar;

    void preenche(const EnderecoImpressao& endereco);
    EnderecoImpressao endereco() const;

    void EditCEPExit();
    virtual void btnImprimirClick() = 0;

protected:
    explicit DialogoEndereco(QWidget* parent);

    // Descendants add their controls here, between the address and the buttons.
    QVBoxLayout* corpo;
};
