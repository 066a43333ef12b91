#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"

// The representatives.
class TfrmCadastroRepresentantes : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroRepresentantes(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);
};
