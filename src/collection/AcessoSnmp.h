#pragma once

#include <QString>

// How a printer is asked: the SNMP version and its credentials, from the collection settings file
// (never from the database, which every workstation reads).
struct AcessoSnmp {
    enum class Versao { V2c, V3 };
    Versao versao = Versao::V2c;
    QString comunidade;        // v2c
    QString usuario;           // v3
    QString autenticacao;      // v3: "SHA" or "SHA256"
    QString senhaAutenticacao; // v3
    QString privacidade;       // v3: "AES" or "none"
    QString senhaPrivacidade;  // v3
    QString contexto;          // v3 context name; empty for a printer's own
    bool configurado = false;  // a settings section gave it
};

// What a collection profile reads: the numeric OIDs of the billing counter, of its unit (empty:
// not checked) and of the serial number, and the access.
struct PerfilColeta {
    QString nome;
    QString oidContador, oidUnidade, oidSerie;
    AcessoSnmp acesso;
};
