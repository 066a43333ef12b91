#pragma once

#include "reports/EnderecoImpressao.h"
#include "reports/engine/Report.h"

// One address label on a Letter sheet of 20 labels of 2,54 cm × 10,16 cm (2 columns of 10). The
// number of labels to skip chooses the slot: 0 … 9 go down the first column, 10 … 19 down the
// second; anything else prints in the first slot.
class TfrmImpressaoEtiquetaPessoa {
public:
    TfrmImpressaoEtiquetaPessoa(const EnderecoImpressao& endereco, int saltar);

    report::Report QuickRep1;

    report::PageModel prepara() { return QuickRep1.prepare(); }

    struct Posicao {
        double topos[5]; // name, "A/C:", street, complement/district, postal code/city/state
        double esquerda;
        double esquerdaContato;
    };
    static Posicao posicao(int saltar);
};
