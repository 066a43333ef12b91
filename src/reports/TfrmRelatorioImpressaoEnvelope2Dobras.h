#pragma once

#include "reports/EnderecoImpressao.h"
#include "reports/engine/Report.h"

// The addressee on an A4 sheet folded twice: the address block in the upper third, a line across
// the sheet and "Dobrar aqui" below it. No logo.
class TfrmRelatorioImpressaoEnvelope2Dobras {
public:
    explicit TfrmRelatorioImpressaoEnvelope2Dobras(const EnderecoImpressao& endereco);

    report::Report QuickRep1;

    report::PageModel prepara() { return QuickRep1.prepare(); }
};
