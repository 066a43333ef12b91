#pragma once

#include "dataset/Dataset.h"
#include "reports/engine/Report.h"

#include <QImage>

// The customer sheet: identification, the main phone, fax, e-mail and billing contact, every
// address of the customer, and the observations. The type and the two document numbers are the
// customer form's texts (what the user sees, saved or not); the rest is read for the customer.
class TfrmRelCadastroPessoas {
public:
    struct DadosFormulario {
        QString tipoPessoa; // "F" or "J"
        QString cnpjCpf;
        QString ieRg;
    };

    TfrmRelCadastroPessoas(Transaction& transaction, qint64 idPessoa, const DadosFormulario& dados,
                           const QImage& logo);

    Dataset IBQ_Pessoa;
    Dataset IBQ_Contatos;
    Dataset IBQ_Enderecos;
    report::Report QuickRep1;

    // Opens the datasets and lays the sheet out.
    report::PageModel prepara();

    // The labels of the two document lines and the number as printed: 14 characters are a CNPJ
    // (2.3.3/4-2, "CNPJ:" and "Inscr.Est.:"), 11 a CPF (3.3.3-2, "CPF:" and "RG:"); anything else
    // prints as it is under "CNPJ/ CPF:" and "IE / RG:".
    struct Documento {
        QString rotuloNumero;
        QString rotuloInscricao;
        QString numero;
    };
    static Documento documento(const QString& cnpjCpf);

private:
    qint64 m_idPessoa;
};
