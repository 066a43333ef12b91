#pragma once

#include <QString>

// The lines of an envelope or a label as the print dialogs hold them (all plain text, as the user
// may have corrected them), and the address block built from them.
struct EnderecoImpressao {
    QString nome;
    QString contato;
    QString logradouro;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString estado;
    QString cep;

    bool temContato() const { return !contato.trimmed().isEmpty(); }
    // The street, then ", N° " and the number when there is one.
    QString linhaLogradouro() const;
    // The complement, " - " and the district; the district alone without a complement.
    QString linhaBairro() const;
    // Envelopes: city " - " state. Labels: postal code " - " city " - " state.
    QString linhaCidadeEnvelope() const;
    QString linhaCidadeEtiqueta() const;
};

// A postal code of exactly 8 characters as 5 + "-" + 3 (12345678 → 12345-678); any other length
// stays as it is.
QString FormataCEP(const QString& cep);
