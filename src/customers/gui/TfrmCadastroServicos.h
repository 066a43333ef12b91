#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"

// The service catalogue. The unit value is the price table's business and is not shown here.
class TfrmCadastroServicos : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroServicos(RecordFormHost& principal, QWidget* parent = nullptr);
};
