/*
 * Declares the representative register, a standard record form built entirely in its constructor.
 */
#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"

// The representatives.
class TfrmCadastroRepresentantes : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroRepresentantes(RecordFormHost& principal, QWidget* parent = nullptr);
};
