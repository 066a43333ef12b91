/*
 * Loads the collection settings file and builds collection profiles from it and from
 * TAB_PERFIL_COLETA. `carrega` parses the file into a fresh IniFile and refuses it when it holds
 * credentials that group or others can read or write. On success it replaces the parsed file and
 * empties both caches. `perfil` reads the table once, lays the section's OIDs and access over the
 * matching row, and caches every result, unknown ones included, until the next `carrega`.
 */
#include "collection/ConfiguracaoColeta.h"

#include "data/IniFile.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Keys whose value makes the file's permissions matter.
const char* const kSegredos[] = {"comunidade", "senha_autenticacao", "senha_privacidade"};

QString secao(const QString& nome) {
    return QStringLiteral("perfil ") + nome;
}

} // namespace

// Starts with an empty IniFile, so perfil can run before any file has been loaded.
ConfiguracaoColeta::ConfiguracaoColeta() : m_ini(std::make_unique<IniFile>()) {}
ConfiguracaoColeta::~ConfiguracaoColeta() = default;
ConfiguracaoColeta::ConfiguracaoColeta(ConfiguracaoColeta&&) noexcept = default;
ConfiguracaoColeta& ConfiguracaoColeta::operator=(ConfiguracaoColeta&&) noexcept = default;

// The user's file is taken only when it exists; the system path is returned without checking.
QString ConfiguracaoColeta::arquivoPadrao() {
    const QString doUsuario = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                  .filePath(QStringLiteral("velmora/coleta.ini"));
    if (QFileInfo::exists(doUsuario))
        return doUsuario;
    return QStringLiteral("/etc/velmora/coleta.ini");
}

bool ConfiguracaoColeta::carrega(const QString& arquivo, QString* erro) {
    const auto falha = [&](const QString& texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    const QFileInfo info(arquivo);
    if (!info.exists())
        return falha(QString::fromUtf8("O arquivo de configuração da coleta %1 não existe.").arg(arquivo));
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return falha(QString::fromUtf8("Não foi possível ler o arquivo de configuração da coleta %1: %2")
                         .arg(arquivo, f.errorString()));
    // The raw text is kept for the credential scan, which looks at lines in any section.
    const QString texto = QString::fromUtf8(f.readAll());
    f.close();
    auto ini = std::make_unique<IniFile>();
    // Parsing into a new object means a failed load leaves the current settings in place.
    if (!ini->load(arquivo))
        return falha(QString::fromUtf8("Não foi possível ler o arquivo de configuração da coleta %1: %2")
                         .arg(arquivo, ini->errorString()));
    // A community or password readable by the other users of the machine is no secret: refused
    // before any of it is used.
    bool temSegredo = false;
    for (const char* chave : kSegredos) {
        // Matches a line that starts, after spaces, with the key, an equals sign and a non-blank
        // character, in any case.
        static const QString modelo = QStringLiteral(R"(^\s*%1\s*=\s*\S)");
        const QRegularExpression re(modelo.arg(QLatin1String(chave)),
                                    QRegularExpression::CaseInsensitiveOption |
                                        QRegularExpression::MultilineOption);
        temSegredo = temSegredo || re.match(texto).hasMatch();
    }
    const QFileDevice::Permissions outros =
        QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Any read or write bit for group or others refuses a file with credentials; a file without
    // credentials passes whatever its permissions.
    if (temSegredo && (info.permissions() & outros))
        return falha(
            QString::fromUtf8("O arquivo de configuração da coleta %1 guarda senhas ou comunidades SNMP "
                              "e pode ser lido por outros usuários além do dono: restrinja-o ao dono "
                              "(chmod 600 %1) e tente de novo.")
                .arg(arquivo));
    // Both caches are emptied, because their profiles came from the previous file.
    m_ini = std::move(ini);
    m_perfis.clear();
    m_embutidos.clear();
    m_embutidosLidos = false;
    return true;
}

PerfilColeta ConfiguracaoColeta::perfil(Transaction& transaction, const QString& nomeDado) {
    // Names are trimmed and lower-cased, so " Laser " and "laser" share one cache entry.
    const QString nome =
        nomeDado.trimmed().isEmpty() ? QStringLiteral("padrao") : nomeDado.trimmed().toLower();
    if (auto it = m_perfis.constFind(nome); it != m_perfis.constEnd())
        return *it;

    // The built-in profiles, read once: a small table, and a pass asks for one per machine.
    if (!m_embutidosLidos) {
        // The caller's transaction may not have been started yet.
        if (!transaction.inTransaction())
            transaction.start();
        Statement st(transaction, QStringLiteral("select nm_perfil_coleta, ds_oid_contador, ds_oid_unidade, "
                                                 "ds_oid_serie from tab_perfil_coleta"));
        st.execute();
        while (st.fetch()) {
            PerfilColeta e;
            e.nome = st.asString(0).trimmed().toLower();
            e.oidContador = st.asString(1).trimmed();
            e.oidUnidade = st.asString(2).trimmed();
            e.oidSerie = st.asString(3).trimmed();
            m_embutidos.insert(e.nome, e);
        }
        m_embutidosLidos = true;
    }
    PerfilColeta p;
    const auto embutido = [&](const QString& qual) {
        const auto it = m_embutidos.constFind(qual);
        if (it == m_embutidos.constEnd())
            return false;
        p.oidContador = it->oidContador;
        p.oidUnidade = it->oidUnidade;
        p.oidSerie = it->oidSerie;
        return true;
    };
    const QString s = secao(nome);
    const bool naTabela = embutido(nome);
    const bool noArquivo = m_ini->hasSection(s);
    // Unknown on both sides: an empty-named profile is cached, so the same miss is not looked up
    // again.
    if (!naTabela && !noArquivo) {
        m_perfis.insert(nome, p);
        return p;
    }
    // A profile named only in the file starts from padrao's OIDs, when the table has that row.
    if (!naTabela)
        embutido(QStringLiteral("padrao"));
    p.nome = nome;
    const auto le = [&](const char* chave) { return m_ini->readString(s, QLatin1String(chave)).trimmed(); };
    // Only non-empty values override, so a section can change just the serial OID.
    for (const auto& [chave, destino] :
         {std::pair{"contador", &p.oidContador}, std::pair{"serie", &p.oidSerie},
          std::pair{"unidade", &p.oidUnidade}})
        if (const QString v = le(chave); !v.isEmpty())
            *destino = v;
    // A built-in profile without its own section is asked with padrao's access.
    const QString acessoDe = noArquivo ? s : secao(QStringLiteral("padrao"));
    AcessoSnmp& a = p.acesso;
    const auto leAcesso = [&](const char* chave) {
        return m_ini->readString(acessoDe, QLatin1String(chave)).trimmed();
    };
    // False when neither the profile's own section nor padrao's exists, as far as acessoDe
    // reaches.
    a.configurado = m_ini->hasSection(acessoDe);
    a.versao = leAcesso("versao") == QLatin1String("3") ? AcessoSnmp::Versao::V3 : AcessoSnmp::Versao::V2c;
    a.comunidade = leAcesso("comunidade");
    a.usuario = leAcesso("usuario");
    a.autenticacao = leAcesso("autenticacao");
    // Passwords are read untrimmed, so spaces around them stay part of them.
    a.senhaAutenticacao = m_ini->readString(acessoDe, QStringLiteral("senha_autenticacao"));
    a.privacidade = leAcesso("privacidade");
    a.senhaPrivacidade = m_ini->readString(acessoDe, QStringLiteral("senha_privacidade"));
    a.contexto = leAcesso("contexto");
    m_perfis.insert(nome, p);
    return p;
}
