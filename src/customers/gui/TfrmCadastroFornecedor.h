/*
 * Declares the supplier form, a standard record form with its own show step.
 */
#pragma once

#include "framework/gui/TfrmCadastroPadrao.h"

// The suppliers.
class TfrmCadastroFornecedor : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroFornecedor(RecordFormHost& principal, QWidget* parent = nullptr);

protected:
    void FormShow() override;
};
