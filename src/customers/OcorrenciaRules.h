#pragma once

#include "dataset/ChainedEvent.h"

#include <deque>

#include <QDate>
#include <QString>
#include <functional>

#include "dataset/DatasetBase.h"

// The rules of the occurrence log on its dataset (IBQ_RegistroOcorrencias) while the occurrence
// form is open: the defaults of a new occurrence and the kind that must be ticked. Installed by
// the constructor; the handlers found there come back when the object goes.
class OcorrenciaRules {
public:
    struct Contexto {
        std::function<int()> usuarioLogado;
        std::function<void()> totalRegistros; // the main window's record counter, after a move
        std::function<QDate()> hoje;          // unset: the workstation's clock
        // The person a new occurrence is about (the customer form's hand-over); null: none.
        std::function<QVariant()> pessoa;
    };

    OcorrenciaRules(DatasetBase& IBQ_RegistroOcorrencias, Contexto contexto);
    ~OcorrenciaRules();
    OcorrenciaRules(const OcorrenciaRules&) = delete;
    OcorrenciaRules& operator=(const OcorrenciaRules&) = delete;

    // The list filters; dates go into the statements as 'mm/dd/yyyy'.
    static QString MesmaPessoa(qint64 idPessoa);
    static QString MesmoUsuario(int usuario);
    static QString Hoje(const QDate& hoje);
    // The last `dias` days up to today, both ends included.
    static QString UltimosDias(const QDate& hoje, int dias);
    static QString AvisosAlerta();

private:
    void afterInsert();
    void beforePost();
    QDate hoje() const;

    DatasetBase& m_ds;
    Contexto m_ctx;
    std::deque<ChainedEvent> m_encadeados;
};
