#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"

// The situations of a customer proposal.
class TfrmSituacaoCliente : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmSituacaoCliente(RecordFormHost& principal, QWidget* parent = nullptr);
};
