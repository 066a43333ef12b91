/*
 * Builds the printed address lines of an envelope or a label from the dialog's text fields. A
 * blank number or complement drops its part of the line, and an eight-character postal code gets
 * its hyphen.
 */
#include "EnderecoImpressao.h"

QString EnderecoImpressao::linhaLogradouro() const {
    if (numero.trimmed().isEmpty())
        return logradouro;
    return logradouro + QStringLiteral(", N° ") + numero;
}

QString EnderecoImpressao::linhaBairro() const {
    if (complemento.trimmed().isEmpty())
        return bairro;
    return complemento + QStringLiteral(" - ") + bairro;
}

QString EnderecoImpressao::linhaCidadeEnvelope() const {
    return cidade + QStringLiteral(" - ") + estado;
}

QString EnderecoImpressao::linhaCidadeEtiqueta() const {
    // A postal code saved without its hyphen prints with it.
    return FormataCEP(cep.trimmed()) + QStringLiteral(" - ") + cidade + QStringLiteral(" - ") + estado;
}

QString FormataCEP(const QString& cep) {
    // The size is taken after the caller's trimming, so a code padded with spaces still formats,
    // and one already hyphenated (9 characters) stays as it is.
    if (cep.size() != 8)
        return cep;
    return cep.left(5) + u'-' + cep.mid(5);
}
