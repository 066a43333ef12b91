#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"

// The contract types a customer's contract can have.
class TfrmTipoContrato : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmTipoContrato(RecordFormHost& principal, QWidget* parent = nullptr);

protected:
    void FormShow() override;
};
