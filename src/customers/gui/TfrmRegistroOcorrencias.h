#pragma once

#include <memory>

#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/WithMainWindow.h"

class OcorrenciaRules;
class DBCheckBox;
class DBLookupComboBox;
class DBMemo;
class QPushButton;

// The occurrence log: suggestions, contacts, complaints, visits, notices, requests and alerts about
// a person, each with its day and user. The customer form opens it by name and hands over its
// customer: it sets `bPessoas`, shows the customer through setPessoa (which offers "Mesma Pessoa")
// and, for a new occurrence, sets `iIdPessoa` (new rows are then about that customer); to list the
// customer's occurrences it runs BtnMesmaPessoaClick.
class TfrmRegistroOcorrencias : public WithMainWindow<TfrmCadastroPadrao> {
    Q_OBJECT
public:
    explicit TfrmRegistroOcorrencias(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);
    ~TfrmRegistroOcorrencias() override;

    // "Mesma Pessoa" is offered while the person combo shows a person.
    void HabilitaBotoes();
    // Shows the customer of the hand-over in the person combo without changing the current row.
    void setPessoa(const QVariant& idPessoa);

    void BtnMesmaPessoaClick();
    void BtnHojeClick();
    void BtnUltimos7Click();
    void BtnUltimos30Click();
    void BtnMesmoUsuarioClick();
    void BtnAvisosAlertaClick();

    bool bPessoas = false;
    // The person of "Mesma Pessoa", and of a new occurrence asked for by the customer form.
    QString iIdPessoa;

    DBLookupComboBox* lkPessoas;
    DBMemo* DBMemoOcorrencia;
    DBCheckBox* DBChBoxSugestao;
    DBCheckBox* DBChBoxContato;
    DBCheckBox* DBChBoxReclamacao;
    DBCheckBox* DBChBoxVisita;
    DBCheckBox* DBChBoxInformativo;
    DBCheckBox* DBChBoxSolicitacao;
    DBCheckBox* DBCheckBoxAlerta;
    QPushButton* BtnMesmaPessoa;
    QPushButton* BtnHoje;
    QPushButton* BtnUltimos7;
    QPushButton* BtnUltimos30;
    QPushButton* BtnMesmoUsuario;
    QPushButton* BtnAvisosAlerta;

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;

private:
    void filtra(const QString& sql);
    QVariant pessoaMostrada() const;

    DataSource* dsPessoas;
    QVariant m_pessoaEntregue; // shown while the current row has no person of its own
    std::unique_ptr<OcorrenciaRules> m_regras;
};
