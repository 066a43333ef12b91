#pragma once

#include "collection/AcessoSnmp.h"

#include <QHash>
#include <QString>
#include <memory>

class IniFile;
class Transaction;

// The collection settings file of the machine that collects: one "[perfil NAME]" section per
// profile with the SNMP access (versao=2c|3, comunidade, usuario, autenticacao=SHA|SHA256,
// senha_autenticacao, privacidade=AES|none, senha_privacidade, contexto) and optional OIDs
// (contador, serie, unidade) over the built-in profile of that name. The credentials live only
// here: the database is read by every workstation.
class ConfiguracaoColeta {
public:
    ConfiguracaoColeta();
    ~ConfiguracaoColeta();
    ConfiguracaoColeta(ConfiguracaoColeta&&) noexcept;
    ConfiguracaoColeta& operator=(ConfiguracaoColeta&&) noexcept;

    // Reads the file. False, with the reason in Portuguese in `erro`, when it is missing or
    // unreadable, or when it holds a password or community that users other than its owner can read.
    bool carrega(const QString& arquivo, QString* erro);

    // Where a workstation or the service keeps the file when none is named: the user's
    // ~/.config/velmora/coleta.ini, else /etc/velmora/coleta.ini.
    static QString arquivoPadrao();

    // The profile `nome` (empty: "padrao"): the built-in row of TAB_PERFIL_COLETA with the
    // section's OIDs over it, and the section's access; a profile only the file names takes
    // padrao's OIDs. Empty `nome` in the result when neither the table nor the file knows it.
    // Profiles are read once and kept.
    PerfilColeta perfil(Transaction& transaction, const QString& nome);

private:
    std::unique_ptr<IniFile> m_ini;
    QHash<QString, PerfilColeta> m_perfis;
    QHash<QString, PerfilColeta> m_embutidos; // the table's rows by lower-case name
    bool m_embutidosLidos = false;
};
