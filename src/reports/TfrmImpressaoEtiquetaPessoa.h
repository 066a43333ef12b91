#pragma once

#include "reports/EnderecoImpressao.h"
#include "reports/engine/Report.h"

#include <QList>
#include <optional>

class Transaction;

// Every customer of a filter, for one print of labels: the customers (CT_CLIENTE = 'S') of a
// situation, a representative and a city (each optional), by search name, each with its
// correspondence address (or its first one).
struct FiltroEtiquetas {
    std::optional<qint64> situacao, representante, cidade;
};
QList<EnderecoImpressao> enderecosEtiquetas(Transaction& tr, const FiltroEtiquetas& filtro);

// One address label on a Letter sheet of 20 labels of 2,54 cm × 10,16 cm (2 columns of 10). The
// number of labels to skip chooses the slot: 0 … 9 go down the first column, 10 … 19 down the
// second; anything else prints in the first slot.
class TfrmImpressaoEtiquetaPessoa {
public:
    TfrmImpressaoEtiquetaPessoa(const EnderecoImpressao& endereco, int saltar);
    // Many labels: from the slot `saltar` on, down the columns, 20 to a sheet.
    TfrmImpressaoEtiquetaPessoa(const QList<EnderecoImpressao>& enderecos, int saltar);

    report::Report QuickRep1;

    report::PageModel prepara() { return QuickRep1.prepare(); }

    struct Posicao {
        double topos[5]; // name, "A/C:", street, complement/district, postal code/city/state
        double esquerda;
        double esquerdaContato;
    };
    static Posicao posicao(int saltar);

private:
    void etiqueta(report::Band& b, const EnderecoImpressao& e, int slot);
};
