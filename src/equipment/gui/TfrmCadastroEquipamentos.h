#pragma once

#include <memory>

#include "framework/gui/TfrmCadastroPadrao.h"

class CadastroEquipamentosRules;
class DBLookupComboBox;
class Dataset;
class QPushButton;

// The machines the company places at its customers: code, make, model, serial number, the
// customer's site and sector where each stands, the service its production is billed under, the
// counter type and the costs per print.
class TfrmCadastroEquipamentos : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroEquipamentos(RecordFormHost& principal, QWidget* parent = nullptr);
    ~TfrmCadastroEquipamentos() override;

    DBLookupComboBox* lkCodigoCliente;
    DBLookupComboBox* lkNomeCliente;
    DBLookupComboBox* lkSede;
    DBLookupComboBox* lkCodigoSetor;
    DBLookupComboBox* lkNomeSetor;
    DBLookupComboBox* lkCodigoServico;
    DBLookupComboBox* lkNomeServico;
    DBLookupComboBox* lkTipoContador;
    DBLookupComboBox* lkTipoContrato;
    DBLookupComboBox* lkNossaEmpresa;
    DBLookupComboBox* lkPerfilColeta;
    QPushButton* btnTestarColeta;

    // Asks the machine on the form for its counter and serial now, with this workstation's
    // collection settings, and shows them; nothing is stored.
    void TestarColetaClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;

private:
    void reabreListas();

    std::unique_ptr<CadastroEquipamentosRules> m_rules;
    std::unique_ptr<Dataset> IBQ_PerfilColeta;
};
