#pragma once

#include <memory>

#include "framework/gui/TfrmCadastroPadrao.h"
#include "shell/gui/WithMainWindow.h"

class AgendaRules;
class DBCheckBox;
class DBLookupComboBox;
class DBMemo;
class QPushButton;

// The task agenda: tasks about a person for some departments, with the day to remind a user, and
// the marks "started" and "concluded" that any user may set. Opened from the control panel, on the
// task chosen there or empty for a new one.
class TfrmAgendaTarefas : public WithMainWindow<TfrmCadastroPadrao> {
    Q_OBJECT
public:
    explicit TfrmAgendaTarefas(TfrmMenuPrincipal& principal, QWidget* parent = nullptr);
    ~TfrmAgendaTarefas() override;

    // The mark buttons follow the current task.
    void HabilitaBotoes();
    void BtnTarefaIniciadaClick();
    void BtnTarefaConcluidaClick();
    void BtnCancelarInicioClick();
    void BtnCancelarConclusaoClick();
    // The list filters.
    void BtnMinhasTarefasClick();
    void BtnPendenciasDepartamentoClick();
    void BtnTarefasPendentesClick();

    DBLookupComboBox* lkPessoa;
    DBLookupComboBox* lkUsuarioAviso;
    DBMemo* DBMemoDetalhe;
    DBCheckBox* DBChBox_Comercial;
    DBCheckBox* DBChBox_Operacional;
    DBCheckBox* DBChBox_Administrativo;
    DBCheckBox* DBChBox_Financeiro;
    DBCheckBox* DBChBox_Compras;
    QPushButton* BtnTarefaIniciada;
    QPushButton* BtnTarefaConcluida;
    QPushButton* BtnCancelarInicio;
    QPushButton* BtnCancelarConclusao;
    QPushButton* BtnMinhasTarefas;
    QPushButton* BtnPendenciasDepartamento;
    QPushButton* BtnTarefasPendentes;
    QPushButton* BtnFechar;

    // Null while the form is not shown.
    AgendaRules* regras() const { return m_regras.get(); }

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;

private:
    void filtra(const QString& sql);
    void habilita(QPushButton* button, bool on);

    DataSource* dsPessoas;
    DataSource* dsUsuarios;
    std::unique_ptr<AgendaRules> m_regras;
};
