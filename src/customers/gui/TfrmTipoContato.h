#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"

// The kinds of contact a representative records with a customer.
class TfrmTipoContato : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmTipoContato(RecordFormHost& principal, QWidget* parent = nullptr);
};
