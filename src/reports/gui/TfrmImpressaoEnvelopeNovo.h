#pragma once

#include "reports/EnderecoImpressao.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Impressão de Envelope": the address lines handed over by the customer form, which the user may
// correct, the envelope model and whether the company logo goes on it. "&Imprimir" previews the
// chosen model.
class TfrmImpressaoEnvelopeNovo : public QDialog {
    Q_OBJECT
public:
    // `logo` is the company picture the main window shows.
    explicit TfrmImpressaoEnvelopeNovo(const QImage& logo, QWidget* parent = nullptr);

    QLineEdit* EditNomePessoa;
    QLineEdit* EditNomeContato;
    QLineEdit* EditLogradouro;
    QLineEdit* EditNumero;
    QLineEdit* EditComplemento;
    QLineEdit* EditBairro;
    QLineEdit* EditCidade;
    QLineEdit* EditEstado;
    QLineEdit* EditCEP;
    QComboBox* lk_modelorelatorio;
    QCheckBox* cbLogoMarca;
    QPushButton* btnImprimir;
    QPushButton* btnFechar;

    void preenche(const EnderecoImpressao& endereco);
    EnderecoImpressao endereco() const;

    void btnImprimirClick();
    void EditCEPExit();

private:
    QImage m_logo;
};

// The edits both print dialogs share, laid out in a grid on `parent`.
struct EditsEndereco {
    QLineEdit* nome;
    QLineEdit* contato;
    QLineEdit* logradouro;
    QLineEdit* numero;
    QLineEdit* complemento;
    QLineEdit* bairro;
    QLineEdit* cidade;
    QLineEdit* estado;
    QLineEdit* cep;

    static EditsEndereco monta(QWidget* parent);
    void preenche(const EnderecoImpressao& e) const;
    EnderecoImpressao endereco() const;
};
