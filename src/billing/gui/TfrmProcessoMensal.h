#pragma once

#include "billing/ProcessoMensal.h"
#include "framework/gui/TfrmParametroRelatorio.h"
#include "shell/gui/WithMainWindow.h"

#include <functional>

class Connection;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLayout;
class QProgressBar;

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

    void dblcCodigoChange();
    void dblcNomeChange();
    // ID_PESSOA of the chosen customer; 0 for "<todos>".
    int clienteEscolhido() const;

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

private:
    void carregaClientes();

    QFormLayout* m_parametros;
    int m_linhasProprias = 0;
    bool m_sincronizando = false;
};
