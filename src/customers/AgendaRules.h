#pragma once

#include "dataset/ChainedEvent.h"

#include <deque>

#include <QDateTime>
#include <QString>
#include <functional>

#include "dataset/DatasetBase.h"

// The rules of the task agenda on its dataset (IBQ_AgendaTarefas) while the agenda form is open:
// the defaults of a new task, who may change or delete a task, the departments that must be
// ticked, and the marks "started" and "concluded" that any user may set. Installed on the dataset
// by the constructor; the handlers found there come back when the object goes.
class AgendaRules {
public:
    struct Contexto {
        std::function<int()> usuarioLogado;   // the logged-in user's key
        std::function<void()> totalRegistros; // the main window's record counter, after a move
        std::function<void()> alterada;       // a task was saved or deleted
        std::function<QDateTime()> agora;     // unset: the workstation's clock
    };

    AgendaRules(DatasetBase& IBQ_AgendaTarefas, Contexto contexto);
    ~AgendaRules();
    AgendaRules(const AgendaRules&) = delete;
    AgendaRules& operator=(const AgendaRules&) = delete;

    // True while a start or conclusion mark is waiting to be saved: then a user who did not
    // create the task may save it.
    bool bTarefaPermitida = false;

    // The mark buttons. Each puts the task into edit; the user then saves.
    void TarefaIniciada();
    void TarefaConcluida();
    // The creator takes a mark back: its user and date-time are emptied.
    void CancelaInicio();
    void CancelaConclusao();

    // Which of the mark buttons the current task allows.
    struct Botoes {
        bool iniciada = false;  // no start yet
        bool concluida = false; // no conclusion yet
        bool cancelar = false;  // the logged-in user created the task
    };
    Botoes HabilitaBotoes() const;

    // The list filters.
    static QString MinhasTarefasPendentes(int usuario);
    static QString PendenciasDepartamento();
    static QString TarefasPendentes();

private:
    void afterInsert();
    void beforePost();
    void beforeDelete();
    bool ehCriador() const;
    bool somenteMarcas() const;
    QDateTime agora() const;
    void editaSeNecessario(bool tambemInsercao);

    DatasetBase& m_ds;
    Contexto m_ctx;
    std::deque<ChainedEvent> m_encadeados;
};
