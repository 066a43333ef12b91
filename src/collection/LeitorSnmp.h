#pragma once

#include "collection/AcessoSnmp.h"

#include <QString>
#include <functional>

// Reads the counter, its unit and the serial number of many printers at once with net-snmp's
// single-session asynchronous API: at most `paralelos` requests in flight, each with its timeout
// and retries, all on the calling thread. A printer is one GET of its profile's OIDs.
class LeitorSnmp {
public:
    struct Alvo {
        QString endereco; // "host" or "host:port"; port 161 when none
        PerfilColeta perfil;
        qint64 marca = 0; // the caller's, handed back with the answer
    };
    // One OID's value as the printer gave it.
    struct Valor {
        bool presente = false; // false: the agent has no such object
        bool numero = false;   // an integer, Counter32/64, Gauge
        qint64 inteiro = 0;
        QString texto; // octet strings
    };
    struct Resposta {
        qint64 marca = 0;
        enum class Situacao { Lida, SemResposta, Recusada, Erro };
        Situacao situacao = Situacao::Erro;
        QString erro; // in Portuguese, for every situation but Lida
        Valor contador, unidade, serie;
    };

    struct Opcoes {
        int paralelos = 32;
        int timeoutMs = 3000;
        int tentativas = 1; // retries after the first request
    };
    explicit LeitorSnmp(Opcoes opcoes);

    // Takes printers from `proximo` until it returns false and hands each answer to `pronto` as it
    // comes (on this thread, between network waits: `pronto` may use the database).
    void executa(const std::function<bool(Alvo&)>& proximo,
                 const std::function<void(const Resposta&)>& pronto);

    // One printer, waited for.
    Resposta le(const Alvo& alvo);

private:
    Opcoes m_opcoes;
};
