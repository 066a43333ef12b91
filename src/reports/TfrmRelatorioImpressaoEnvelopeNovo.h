#pragma once

#include "reports/EnderecoImpressao.h"
#include "reports/engine/Report.h"

// The envelope: one band on an A4 landscape sheet (margins 5 mm) with the caption, the address
// block and, when asked, the company logo to its left. Models 0 and 3 are laid out for Deskjet
// printers, 1 and 4 for Laserjet ones; 3 and 4 print the customer as sender ("Remetente:").
class TfrmRelatorioImpressaoEnvelopeNovo {
public:
    TfrmRelatorioImpressaoEnvelopeNovo(const EnderecoImpressao& endereco, int modelo, bool imprimeLogo,
                                       const QImage& logo);

    report::Report QuickRep1;

    report::PageModel prepara() { return QuickRep1.prepare(); }

    static bool modeloLaserjet(int modelo) { return modelo == 1 || modelo == 4; }
    static bool modeloRemetente(int modelo) { return modelo == 3 || modelo == 4; }
};

// The address block of the envelopes and the folded sheet, in 10 pt at `esquerda`, one line at each
// of `topos`: name, "A/C:" (only with a contact) with the contact 8 mm further, street, complement
// and district, city and state, postal code.
void blocoEnderecoEnvelope(report::Band& band, const EnderecoImpressao& endereco, double esquerda,
                           const double (&topos)[6]);
