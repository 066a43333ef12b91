#pragma once

#include "billing/ProcessoMensal.h"
#include "framework/gui/TfrmParametroRelatorio.h"
#include "shell/gui/WithMainWindow.h"

#include <QHash>

#include <functional>

class Connection;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLayout;
class QProgressBar;
struct Competencia;

// What the dialogs of the month's processes share on the parameter dialog base: the optional
// customer, chosen by code or by name ("<todos>" for all), the progress bar, "&Confirmar", and
// running the core process after the user's Yes.
class TfrmProcessoMensal : public WithMainWindow<TfrmParametroRelatorio> {
    Q_OBJECT
public:
    TfrmProcessoMensal(TfrmMenuPrincipal& principal, const QString& nome, const QString& titulo,
                       QWidget* parent = nullptr);

    QComboBox* dblcCodigo;
    QComboBox* dblcNome;
    QProgressBar* ProgressBar1;
    // The period the parameters select for the chosen customer, or the rule for all of them.
    QLabel* lbPeriodo;

    void dblcCodigoChange();
    void dblcNomeChange();
    // ID_PESSOA of the chosen customer; 0 for "<todos>".
    int clienteEscolhido() const;
    // The chosen customer's closing day (0 for "<todos>").
    int diaFechaEscolhido() const;
    void atualizaPeriodo();

protected:
    void FormShow() override;
    // The form's own parameter rows, added in order above the customer rows.
    void adicionaParametro(const QString& rotulo, QWidget* campo);
    void adicionaParametro(const QString& rotulo, QLayout* campos);
    // A date edit with its calendar, added to the parameter rows under `rotulo`.
    QDateEdit* adicionaData(const QString& nome, const QString& rotulo);
    // Asks `pergunta` (No by default); on Yes runs `processo` in its own transaction with the
    // progress bar. False when the user said No.
    bool confirmaEExecuta(const QString& pergunta,
                          const std::function<ResultadoProcesso(Connection&, SaidaProcesso)>& processo);

    // The competence the parameters select for a customer closing on `diaFecha`; invalid when none.
    virtual Competencia competenciaEscolhida(int diaFecha) const;
    // A typed competence is everybody's; one computed from a date depends on each closing day.
    virtual bool competenciaDigitada() const { return false; }

private:
    void carregaClientes();
    QHash<int, int> m_diasFecha;

    QFormLayout* m_parametros;
    int m_linhasProprias = 0;
    bool m_sincronizando = false;
};
