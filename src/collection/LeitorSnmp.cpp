/*
 * Reads a counter, its unit and a serial number from many printers at once over SNMP, all on the
 * calling thread. executa pulls targets from a caller callback and hands each to envia, which
 * opens a net-snmp single session (SNMPv2c community or SNMPv3 keys derived from passwords) and
 * sends one asynchronous GET. A select loop with short waits passes incoming datagrams to
 * snmp_sess_read and ages each request with snmp_sess_timeout. aoResponder fills the request's
 * Resposta and marks it done; the loop then closes the session, drops any cached SNMPv3 user and
 * gives the answer to the caller. The library is set up once per process, from the constructor,
 * before any session opens.
 */
#include "collection/LeitorSnmp.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <list>
#include <mutex>
#include <vector>

namespace {

// call_once makes every later LeitorSnmp construction, even from other threads, skip this block.
// The flags are set before init_snmp, which reads them.
void iniciaNetSnmp() {
    static std::once_flag uma;
    std::call_once(uma, [] {
        // Numeric OIDs only: no MIB files, no configuration files of the machine's SNMP tools, no
        // state written under /var/lib/snmp, no messages of the library's own on the terminal.
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
        netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_QUICK_PRINT, 1);
        // The overwrite argument is 0, so a MIBS value already in the environment is kept;
        // otherwise an empty list is set.
        setenv("MIBS", "", 0);
        // Where the library keeps its own files (it creates a certificate index folder at start):
        // the user's cache, not /var/lib/snmp.
        static const QByteArray pasta =
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                .filePath(QStringLiteral("velmora-snmp"))
                .toLocal8Bit();
        // The buffer is a function-level static, so the pointer handed to the library stays valid
        // for the whole process.
        netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_PERSISTENT_DIR, pasta.constData());
        snmp_disable_log();
        init_snmp("velmora");
        // init_snmp sets up its default log again, and without any handler the library falls back
        // to the terminal: a handler that drops everything. What goes wrong is said in the answers.
        snmp_disable_log();
        // Registered at LOG_DEBUG, the lowest priority, so messages at every level reach the
        // handler that drops them; if registration fails, nothing is enabled.
        if (netsnmp_log_handler* nada = netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG))
            netsnmp_enable_this_loghandler(nada);
    });
}

// "1.3.6.1..." as net-snmp's sub-identifiers; false when it is not a numeric OID.
bool oidNumerico(const QString& texto, std::vector<oid>& saida) {
    // saida is cleared first, so a false return can leave a partial prefix in it, and callers must
    // not use it then.
    saida.clear();
    QString t = texto.trimmed();
    if (t.startsWith(u'.'))
        t.remove(0, 1);
    const QStringList partes = t.split(u'.');
    // An empty text splits into one empty part and fails here; "1..3" passes this test but fails
    // below on its empty part.
    if (partes.size() < 2 || partes.size() > MAX_OID_LEN)
        return false;
    for (const QString& p : partes) {
        bool ok = false;
        const qulonglong v = p.toULongLong(&ok);
        // Each arc must parse as an unsigned number that fits in 32 bits: "4294967295" is
        // accepted, "4294967296" and "x" are refused.
        if (!ok || v > 0xFFFFFFFFull)
            return false;
        saida.push_back(static_cast<oid>(v));
    }
    return true;
}

// Maps one returned varbind to a Valor by its ASN type; the caller matches it to counter, unit or
// serial.
LeitorSnmp::Valor valorDe(const netsnmp_variable_list* v) {
    LeitorSnmp::Valor r;
    switch (v->type) {
    case ASN_INTEGER:
        r.presente = r.numero = true;
        r.inteiro = *v->val.integer;
        break;
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
        r.presente = r.numero = true;
        // These types are unsigned 32-bit but are stored in a signed long; the quint32 step keeps
        // 3000000000 positive instead of sign-extending it.
        r.inteiro = static_cast<qint64>(static_cast<quint32>(*v->val.integer));
        break;
    case ASN_COUNTER64: {
        r.presente = r.numero = true;
        const quint64 alto = static_cast<quint32>(v->val.counter64->high);
        const quint64 baixo = static_cast<quint32>(v->val.counter64->low);
        // Above 2^63 no page counter goes; kept positive all the same.
        r.inteiro = static_cast<qint64>(((alto << 32) | baixo) & 0x7FFFFFFFFFFFFFFFull);
        break;
    }
    case ASN_OCTET_STR:
        r.presente = true;
        // The string is not NUL-terminated, so exactly val_len bytes are read.
        r.texto =
            QString::fromUtf8(reinterpret_cast<const char*>(v->val.string), static_cast<int>(v->val_len));
        // Printers pad their serial with blanks or NULs.
        r.texto.replace(QChar(0), u' ');
        r.texto = r.texto.trimmed();
        break;
    // These exception types leave presente false, which separates "no such object" from a present
    // value of an unread type (presente true, numero false, empty texto).
    case SNMP_NOSUCHOBJECT:
    case SNMP_NOSUCHINSTANCE:
    case SNMP_ENDOFMIBVIEW:
        break;
    default:
        // Another type is present but neither a number nor a text.
        r.presente = true;
        break;
    }
    return r;
}

// One printer in flight: its session, its request and, when done, its answer.
struct Pedido {
    // sessao is null until snmp_sess_open succeeds; pronto is set by aoResponder or by envia on
    // failure, and the loop ends a request only once it is true.
    LeitorSnmp::Resposta resposta;
    void* sessao = nullptr;
    bool pronto = false;
    bool v3 = false;
    std::vector<oid> oids[3]; // counter, unit, serial (unit may be empty)
};

// Runs from inside snmp_sess_read or snmp_sess_timeout in executa's loop; magica is the Pedido
// address given to snmp_sess_async_send, which std::list keeps stable. Every path returns 1.
int aoResponder(int operacao, netsnmp_session*, int, netsnmp_pdu* pdu, void* magica) {
    auto* p = static_cast<Pedido*>(magica);
    // Set before any branch, so every outcome, errors included, ends the request on the loop's
    // next check.
    p->pronto = true;
    LeitorSnmp::Resposta& r = p->resposta;
    using S = LeitorSnmp::Resposta::Situacao;
    if (operacao == NETSNMP_CALLBACK_OP_TIMED_OUT) {
        r.situacao = S::SemResposta;
        // An answer that fails authentication is dropped like none.
        r.erro =
            p->v3
                ? QString::fromUtf8("Sem resposta válida da impressora (endereço, usuário ou senhas SNMPv3)")
                : QString::fromUtf8("Sem resposta da impressora (endereço ou comunidade SNMP)");
        return 1;
    }
    if (operacao != NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE || !pdu) {
        r.situacao = S::Erro;
        r.erro = QString::fromUtf8("Falha na comunicação SNMP");
        return 1;
    }
    // SNMPv3 agents answer USM failures, such as an unknown user or a wrong digest, with a REPORT
    // instead of a response.
    if (pdu->command == SNMP_MSG_REPORT) {
        r.situacao = S::Recusada;
        r.erro = QString::fromUtf8("Acesso SNMP recusado pela impressora (usuário ou senhas SNMPv3)");
        return 1;
    }
    if (pdu->errstat != SNMP_ERR_NOERROR) {
        // All three values keep their defaults (presente false), so the caller sees every object
        // as absent.
        if (pdu->errstat == SNMP_ERR_NOSUCHNAME) {
            // SNMPv1-style answer: one of the objects is missing; which one is not said.
            r.situacao = S::Lida;
            return 1;
        }
        r.situacao = S::Erro;
        r.erro = QString::fromUtf8("A impressora respondeu com erro SNMP: %1")
                     .arg(QString::fromUtf8(snmp_errstring(static_cast<int>(pdu->errstat))));
        return 1;
    }
    r.situacao = S::Lida;
    // Each varbind is matched by its exact OID against the requested ones; an empty unit slot and
    // any varbind not asked for are skipped, and a value for an unmatched OID stays absent.
    for (const netsnmp_variable_list* v = pdu->variables; v; v = v->next_variable) {
        for (int i = 0; i < 3; ++i) {
            if (p->oids[i].empty() || v->name_length != p->oids[i].size() ||
                snmp_oid_compare(v->name, v->name_length, p->oids[i].data(), p->oids[i].size()) != 0)
                continue;
            LeitorSnmp::Valor* destino[] = {&r.contador, &r.unidade, &r.serie};
            *destino[i] = valorDe(v);
        }
    }
    return 1;
}

// Opens the printer's session and sends its GET; false (with the answer filled in) when it could not.
bool envia(Pedido& p, const LeitorSnmp::Alvo& alvo, const LeitorSnmp::Opcoes& opcoes) {
    using S = LeitorSnmp::Resposta::Situacao;
    // marca is copied before any check, so failed answers also carry the caller's mark.
    LeitorSnmp::Resposta& r = p.resposta;
    r.marca = alvo.marca;
    const PerfilColeta& perfil = alvo.perfil;
    const AcessoSnmp& a = perfil.acesso;
    // Setting pronto here makes executa close and report the request at once, without waiting on
    // the network.
    const auto falha = [&](const QString& texto) {
        r.situacao = S::Erro;
        r.erro = texto;
        p.pronto = true;
        return false;
    };
    if (!a.configurado)
        return falha(
            QString::fromUtf8("O perfil de coleta \"%1\" não tem acesso SNMP no arquivo de configuração")
                .arg(perfil.nome));
    // The unit is optional: an empty unit OID leaves oids[1] empty and it is not requested.
    if (!oidNumerico(perfil.oidContador, p.oids[0]) || !oidNumerico(perfil.oidSerie, p.oids[2]) ||
        (!perfil.oidUnidade.isEmpty() && !oidNumerico(perfil.oidUnidade, p.oids[1])))
        return falha(QString::fromUtf8("OID inválido no perfil de coleta \"%1\"").arg(perfil.nome));

    QString endereco = alvo.endereco.trimmed();
    if (endereco.isEmpty())
        return falha(QString::fromUtf8("Equipamento sem endereço na rede"));
    // host, host:port, [v6]:port; the default port is SNMP's.
    const bool comPorta =
        endereco.startsWith(u'[') ? endereco.contains(QLatin1String("]:")) : endereco.count(u':') == 1;
    if (!comPorta)
        endereco += QStringLiteral(":161");
    // The session fields below point into these local buffers, which live until envia returns,
    // after the open.
    const QByteArray peer = QByteArray("udp:") + endereco.toUtf8();
    const QByteArray comunidade = a.comunidade.toUtf8();
    const QByteArray usuario = a.usuario.toUtf8();
    const QByteArray contexto = a.contexto.toUtf8();

    p.v3 = a.versao == AcessoSnmp::Versao::V3;
    netsnmp_session s;
    snmp_sess_init(&s);
    s.peername = const_cast<char*>(peer.constData());
    // net-snmp takes microseconds: 3000 ms becomes 3000000. Retries count resends after the first
    // request.
    s.timeout = static_cast<long>(opcoes.timeoutMs) * 1000L;
    s.retries = opcoes.tentativas;
    // Every version other than V2c takes the SNMPv3 path.
    if (a.versao == AcessoSnmp::Versao::V2c) {
        s.version = SNMP_VERSION_2c;
        s.community = reinterpret_cast<u_char*>(const_cast<char*>(comunidade.constData()));
        s.community_len = static_cast<size_t>(comunidade.size());
    } else {
        s.version = SNMP_VERSION_3;
        s.securityName = const_cast<char*>(usuario.constData());
        s.securityNameLen = static_cast<size_t>(usuario.size());
        if (!contexto.isEmpty()) {
            s.contextName = const_cast<char*>(contexto.constData());
            s.contextNameLen = static_cast<size_t>(contexto.size());
        }
        // Only "SHA256", in any case, selects HMAC-192-SHA-256; any other text falls back to
        // SHA-1.
        const bool sha256 = a.autenticacao.compare(QLatin1String("SHA256"), Qt::CaseInsensitive) == 0;
        if (sha256) {
            s.securityAuthProto = usmHMAC192SHA256AuthProtocol;
            s.securityAuthProtoLen = OID_LENGTH(usmHMAC192SHA256AuthProtocol);
        } else {
            s.securityAuthProto = usmHMACSHA1AuthProtocol;
            s.securityAuthProtoLen = OID_LENGTH(usmHMACSHA1AuthProtocol);
        }
        const QByteArray senhaAut = a.senhaAutenticacao.toUtf8();
        // net-snmp refuses keys shorter than 8 characters (RFC 3414).
        if (senhaAut.size() < 8)
            return falha(
                QString::fromUtf8("Senha de autenticação SNMPv3 do perfil \"%1\" com menos de 8 caracteres")
                    .arg(perfil.nome));
        // The length is set to the key buffer's capacity before generate_Ku, which reads and
        // updates it.
        s.securityAuthKeyLen = USM_AUTH_KU_LEN;
        if (generate_Ku(s.securityAuthProto, static_cast<u_int>(s.securityAuthProtoLen),
                        reinterpret_cast<const u_char*>(senhaAut.constData()),
                        static_cast<size_t>(senhaAut.size()), s.securityAuthKey,
                        &s.securityAuthKeyLen) != SNMPERR_SUCCESS)
            return falha(QString::fromUtf8("Não foi possível derivar a chave de autenticação SNMPv3"));
        // Any text other than "none" turns on AES privacy; its key is derived from the privacy
        // password with the authentication hash.
        const bool comPrivacidade = a.privacidade.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0;
        if (comPrivacidade) {
            const QByteArray senhaPriv = a.senhaPrivacidade.toUtf8();
            if (senhaPriv.size() < 8)
                return falha(QString::fromUtf8(
                                 "Senha de privacidade SNMPv3 do perfil \"%1\" com menos de 8 caracteres")
                                 .arg(perfil.nome));
            s.securityLevel = SNMP_SEC_LEVEL_AUTHPRIV;
            s.securityPrivProto = usmAESPrivProtocol;
            s.securityPrivProtoLen = OID_LENGTH(usmAESPrivProtocol);
            s.securityPrivKeyLen = USM_PRIV_KU_LEN;
            if (generate_Ku(s.securityAuthProto, static_cast<u_int>(s.securityAuthProtoLen),
                            reinterpret_cast<const u_char*>(senhaPriv.constData()),
                            static_cast<size_t>(senhaPriv.size()), s.securityPrivKey,
                            &s.securityPrivKeyLen) != SNMPERR_SUCCESS)
                return falha(QString::fromUtf8("Não foi possível derivar a chave de privacidade SNMPv3"));
        } else {
            s.securityLevel = SNMP_SEC_LEVEL_AUTHNOPRIV;
        }
    }
    // For SNMPv3 the open also discovers the printer's engine, waiting for it.
    p.sessao = snmp_sess_open(&s);
    if (!p.sessao) {
        // A v3 open that times out while discovering the engine is reported as SemResposta rather
        // than Erro.
        if (a.versao == AcessoSnmp::Versao::V3 && s.s_snmp_errno == SNMPERR_TIMEOUT) {
            r.situacao = S::SemResposta;
            r.erro = QString::fromUtf8("Sem resposta da impressora (endereço ou usuário SNMPv3)");
            p.pronto = true;
            return false;
        }
        // snmp_error allocates the text; it is released with free right after being copied.
        char* texto = nullptr;
        snmp_error(&s, nullptr, nullptr, &texto);
        const QString motivo = texto ? QString::fromLocal8Bit(texto) : QString();
        free(texto);
        return falha(
            QString::fromUtf8("Endereço \"%1\" inválido ou desconhecido (%2)").arg(alvo.endereco, motivo));
    }
    // One GET carries every requested OID as a null varbind, so a printer costs one round trip.
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
    for (const auto& o : p.oids)
        if (!o.empty())
            snmp_add_null_var(pdu, o.data(), o.size());
    // The PDU is freed here only on failure; once sent, the library owns it.
    if (!snmp_sess_async_send(p.sessao, pdu, aoResponder, &p)) {
        snmp_free_pdu(pdu);
        return falha(QString::fromUtf8("Falha ao enviar o pedido SNMP"));
    }
    return true;
}

} // namespace

// Example: paralelos 0 becomes 1 and 1000 becomes 256, timeoutMs 50 becomes 100, and negative
// retries become 0.
LeitorSnmp::LeitorSnmp(Opcoes opcoes) : m_opcoes(opcoes) {
    m_opcoes.paralelos = std::clamp(m_opcoes.paralelos, 1, 256);
    m_opcoes.timeoutMs = std::max(m_opcoes.timeoutMs, 100);
    m_opcoes.tentativas = std::max(m_opcoes.tentativas, 0);
    iniciaNetSnmp();
}

void LeitorSnmp::executa(const std::function<bool(Alvo&)>& proximo,
                         const std::function<void(const Resposta&)>& pronto) {
    std::list<Pedido> emVoo; // stable addresses: the callbacks hold them
    // A caller's exception (the database refusing) leaves no session open behind it.
    struct Fecha {
        std::list<Pedido>& pedidos;
        ~Fecha() {
            for (Pedido& p : pedidos)
                if (p.sessao)
                    snmp_sess_close(p.sessao);
        }
    } fecha{emVoo};
    bool haMais = true;
    // The answer is moved out and the entry erased before pronto runs, so a throwing pronto leaves
    // no finished request behind.
    const auto encerra = [&](std::list<Pedido>::iterator it) {
        if (it->sessao) {
            // net-snmp keeps the SNMPv3 user it made for the printer's engine and would reuse its
            // keys at the next open: a key corrected in the settings must be the one tried.
            if (netsnmp_session* s = snmp_sess_session(it->sessao); s && s->version == SNMP_VERSION_3) {
                if (usmUser* u = usm_get_user(s->securityEngineID, s->securityEngineIDLen, s->securityName)) {
                    usm_remove_user(u);
                    usm_free_user(u);
                }
            }
            snmp_sess_close(it->sessao);
        }
        const Resposta r = std::move(it->resposta);
        emVoo.erase(it);
        pronto(r);
    };
    // Runs until proximo has run out and no request is still in flight.
    while (haMais || !emVoo.empty()) {
        // Refills up to paralelos each round. A failed send is ended at once and frees its slot.
        while (haMais && static_cast<int>(emVoo.size()) < m_opcoes.paralelos) {
            Alvo alvo;
            if (!proximo(alvo)) {
                haMais = false;
                break;
            }
            emVoo.emplace_back();
            if (!envia(emVoo.back(), alvo, m_opcoes))
                encerra(std::prev(emVoo.end()));
        }
        // With nothing in flight the loop goes back to its condition, which stops it once proximo
        // is done.
        if (emVoo.empty())
            continue;

        fd_set leitura;
        FD_ZERO(&leitura);
        int maior = 0;
        for (Pedido& p : emVoo) {
            netsnmp_transport* t = snmp_sess_transport(p.sessao);
            // A socket at or above FD_SETSIZE is left out of select; its request can still end
            // through snmp_sess_timeout.
            if (t && t->sock >= 0 && t->sock < FD_SETSIZE) {
                FD_SET(t->sock, &leitura);
                maior = std::max(maior, t->sock + 1);
            }
        }
        // Short waits: the requests' own timeouts are checked after each.
        timeval espera{0, 20000};
        // With no socket set (maior 0), select only sleeps for the 20 ms.
        const int n = select(maior, &leitura, nullptr, nullptr, &espera);
        for (auto it = emVoo.begin(); it != emVoo.end();) {
            // The iterator moves on before encerra can erase the current entry.
            const auto atual = it++;
            if (n > 0) {
                netsnmp_transport* t = snmp_sess_transport(atual->sessao);
                if (t && t->sock >= 0 && FD_ISSET(t->sock, &leitura))
                    snmp_sess_read(atual->sessao, &leitura);
            }
            // Once the request's time has passed, snmp_sess_timeout resends it or calls
            // aoResponder with TIMED_OUT.
            if (!atual->pronto)
                snmp_sess_timeout(atual->sessao);
            // Checked again because the read or the timeout above may just have set pronto.
            if (atual->pronto)
                encerra(atual);
        }
    }
}

// proximo yields the one target on its first call and false after that; the single answer is
// copied out.
LeitorSnmp::Resposta LeitorSnmp::le(const Alvo& alvo) {
    Resposta resposta;
    bool dado = false;
    executa(
        [&](Alvo& a) {
            if (dado)
                return false;
            a = alvo;
            dado = true;
            return true;
        },
        [&](const Resposta& r) { resposta = r; });
    return resposta;
}
