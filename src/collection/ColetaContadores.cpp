/*
 * Runs a counter collection pass. Machines come from the register, either the codes named or every
 * machine with an address, and each one not yet read on the date goes to the SNMP reader through
 * `proximo`. Each answer comes back to `guarda`, which checks it with `avalia`, stores a reading
 * through LeituraRules and records the attempt in MOV_COLETA. Two transactions share the
 * connection: a read-committed one keeps the register cursor open, and the write transaction `t`
 * is committed and restarted during the pass. Report lines are printed only when that happens.
 * `testa` asks one printer with the same checks and stores nothing.
 */
#include "collection/ColetaContadores.h"

#include "collection/ConfiguracaoColeta.h"
#include "data/AdicionaID.h"
#include "data/ReservaChaves.h"
#include "dataset/Abort.h"
#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "dialogs/SemRespostaDialogs.h"
#include "equipment/LeituraRules.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTextStream>

#include <memory>

namespace ColetaContadores {

namespace {

// The day/month/year form that every date in the report lines takes.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

// Keys drawn in blocks from the tables' sequences, as the import draws them: a collection, an
// import or a process on another workstation never draws the same; a key a form took meanwhile makes
// the machine drop its blocks and try again with fresh ones.
using Chaves = ChavesPorTabela;

// A machine being asked: its register and its latest reading.
struct Pendente {
    Maquina maquina;
    // The contract model from id_mod_contrato, or 0 when it is null; 3 makes the reading go to the
    // analogue counter.
    int tipo = 0;
    PerfilColeta perfil;
    // Invalid when the machine has no reading yet; together with a null ultimoContador, this marks
    // the baseline case.
    QDate ultimaData;
    QVariant ultimoContador; // of the counter the machine bills (analogue for type 3)
};

} // namespace

// Maps a letter kept in TP_RESULTADO back to its caption; any other letter gives an empty string.
QString descricao(char resultado) {
    switch (resultado) {
    case 'L':
        return QStringLiteral("Lida");
    case 'S':
        return QStringLiteral("Sem resposta");
    case 'N':
        return QString::fromUtf8("Série difere");
    case 'M':
        return QStringLiteral("Contador menor");
    case 'U':
        return QStringLiteral("Unidade recusada");
    case 'O':
        return QStringLiteral("OID ausente");
    case 'E':
        return QStringLiteral("Erro");
    default:
        return {};
    }
}

// The checks run in a fixed order and the first failure decides the result: reader failure,
// missing counter, non-numeric or negative counter, missing or refused unit (only when the profile
// names a unit OID), missing serial, no registered serial, and finally a serial mismatch. The
// counter and serial are copied into the result first, so later failures still report them.
Avaliacao avalia(const LeitorSnmp::Resposta& r, const QString& serieCadastrada, const PerfilColeta& perfil) {
    Avaliacao a;
    using S = LeitorSnmp::Resposta::Situacao;
    // A reader failure keeps SemResposta as it is; every other situation becomes Erro, with the
    // reader's message.
    if (r.situacao != S::Lida) {
        a.resultado = r.situacao == S::SemResposta ? Resultado::SemResposta : Resultado::Erro;
        a.mensagem = r.erro;
        return a;
    }
    if (r.serie.presente)
        a.serie = r.serie.numero ? QString::number(r.serie.inteiro) : r.serie.texto;
    if (r.contador.presente && r.contador.numero)
        a.contador = r.contador.inteiro;
    // Shared exit for a missing OID; it keeps whatever counter and serial were already copied.
    const auto ausente = [&](const QString& oque, const QString& oid) {
        a.resultado = Resultado::OidAusente;
        a.mensagem = QString::fromUtf8("A impressora não tem o %1 (OID %2)").arg(oque, oid);
        return a;
    };
    if (!r.contador.presente)
        return ausente(QStringLiteral("contador"), perfil.oidContador);
    // A negative value is refused like text, and the counter is cleared, so it never reaches the
    // comparison with the latest reading.
    if (!r.contador.numero || r.contador.inteiro < 0) {
        a.contador.clear();
        a.resultado = Resultado::Erro;
        a.mensagem = QString::fromUtf8("O contador lido não é um número (OID %1)").arg(perfil.oidContador);
        return a;
    }
    if (!perfil.oidUnidade.isEmpty()) {
        if (!r.unidade.presente)
            return ausente(QStringLiteral("unidade do contador"), perfil.oidUnidade);
        // prtMarkerCounterUnit: 7 impressions, 8 sheets; anything else (hours, meters, ...) is not
        // a page count.
        if (!r.unidade.numero || (r.unidade.inteiro != 7 && r.unidade.inteiro != 8)) {
            a.resultado = Resultado::UnidadeRecusada;
            a.mensagem =
                QString::fromUtf8("Unidade do contador recusada (%1): só impressões (7) ou folhas (8)")
                    .arg(r.unidade.numero ? QString::number(r.unidade.inteiro) : r.unidade.texto);
            return a;
        }
    }
    if (!r.serie.presente)
        return ausente(QString::fromUtf8("número de série"), perfil.oidSerie);
    // A blank registered serial can never match, so it is reported as a mismatch instead of being
    // accepted.
    if (serieCadastrada.trimmed().isEmpty()) {
        a.resultado = Resultado::SerieDifere;
        a.mensagem = QString::fromUtf8("Equipamento sem número de série cadastrado");
        return a;
    }
    // Both sides are trimmed and compared ignoring case, so " ab12 " matches "AB12".
    if (a.serie.trimmed().compare(serieCadastrada.trimmed(), Qt::CaseInsensitive) != 0) {
        a.resultado = Resultado::SerieDifere;
        a.mensagem =
            QString::fromUtf8("Número de série difere: a impressora respondeu \"%1\", o cadastro tem \"%2\"")
                .arg(a.serie, serieCadastrada.trimmed());
        return a;
    }
    a.resultado = Resultado::Lida;
    return a;
}

Totais coleta(Connection& connection, ConfiguracaoColeta& configuracao, const Opcoes& opcoes,
              QTextStream& out) {
    Totais totais;
    // `data` is the date that is stored and compared, while `hoje` is what the rules take as
    // today. A pass for an earlier date therefore still validates against the clock or the test
    // hook.
    const QDate hoje = opcoes.hoje ? opcoes.hoje() : QDate::currentDate();
    const QDate data = opcoes.data.isValid() ? opcoes.data : hoje;

    // The register cursor lives on its own read-committed transaction, so `t` can be committed and
    // restarted mid-pass while `todas` stays open.
    Transaction t(connection);
    Transaction cursor(connection, {"read", "read_committed", "rec_version", "nowait"});
    cursor.start();
    t.start();
    // Keys come from blocks drawn through `t`; the rules draw theirs through ctx.novaChave, which
    // uses the same blocks.
    Chaves chaves(t);
    LeituraRules::Contexto ctx;
    ctx.hoje = [hoje] { return hoje; };
    ctx.novaChave = [&chaves](const QString& tabela) { return chaves.proxima(tabela); };
    ctx.savepoint = true;
    LeituraRules regras(t, ctx);
    // Nobody answers during a pass: a refusal is kept for the machine's line, every question is
    // answered No (the machine is never moved; a baseline keeps its considered quantity 0).
    SemRespostaDialogs dialogos;
    const Dialogs::Scope escopo(dialogos);

    // maquinaDe reads these columns by position 0 to 5, so their order must not change.
    const QString colunas =
        QStringLiteral("select e.id_equip, e.cd_equip, e.ds_endereco_rede, e.nm_perfil_coleta, "
                       "e.no_serie, e.id_mod_contrato from cad_equip e ");
    // The machines named, checked before anything is asked; or every machine with an address,
    // read as the pass goes (memory does not grow with the register).
    std::vector<Maquina> nomeadas;
    std::unique_ptr<Statement> todas;
    QHash<qint64, int> tipos;
    // The type goes out through the pointer because Maquina has no field for it.
    const auto maquinaDe = [](Statement& s, int* tipo) {
        Maquina m;
        m.id = s.asInt64(0);
        m.codigo = s.asString(1).trimmed();
        m.endereco = s.asString(2).trimmed();
        m.perfil = s.asString(3).trimmed();
        m.serie = s.asString(4).trimmed();
        *tipo = s.isNull(5) ? 0 : static_cast<int>(s.asInt64(5));
        return m;
    };
    // Each code is trimmed and upper-cased before the lookup, so " ab1 " finds AB1.
    if (!opcoes.maquinas.isEmpty()) {
        Statement s(cursor, colunas + QStringLiteral("where e.cd_equip = :cd"));
        for (const QString& codigo : opcoes.maquinas) {
            s.setParam(QStringLiteral("cd"), codigo.trimmed().toUpper());
            s.execute();
            if (!s.fetch()) {
                totais.desconhecidas << codigo;
                continue;
            }
            int tipo = 0;
            nomeadas.push_back(maquinaDe(s, &tipo));
            // `proximo` takes named machines from `nomeadas`, which carries no type, so the type
            // is kept here by id.
            tipos.insert(nomeadas.back().id, tipo);
            s.close();
        }
        // One unknown code stops the pass before any printer is asked; the caller gets the codes
        // in desconhecidas.
        if (!totais.desconhecidas.isEmpty())
            return totais;
    } else {
        // Machines without an address are only counted here, because the query below leaves them
        // out.
        Statement semEndereco(cursor, QStringLiteral("select count(*) from cad_equip where "
                                                     "coalesce(trim(ds_endereco_rede), '') = ''"));
        semEndereco.execute();
        if (semEndereco.fetch())
            totais.semEndereco = static_cast<int>(semEndereco.asInt64(0));
        semEndereco.close();
        todas = std::make_unique<Statement>(
            cursor, colunas + QStringLiteral("where trim(e.ds_endereco_rede) <> '' order by e.cd_equip"));
        todas->execute();
    }

    // Latest reading first; the statement is prepared once and executed again for each machine.
    Statement ultima(t, QStringLiteral("select first 1 dt_leitura, no_conta_digital, no_conta_analogico from "
                                       "mov_equip_leitura where id_equip = :id order by id_equip desc, "
                                       "dt_leitura desc"));
    ultima.prepare();
    Statement tentativa(t,
                        QStringLiteral("insert into mov_coleta (id_coleta, id_equip, dt_hora_coleta, "
                                       "tp_resultado, no_contador, ds_serie, ds_mensagem, id_equip_leitura) "
                                       "values (:id, :equip, :quando, :resultado, :contador, :serie, "
                                       ":mensagem, :leitura)"));
    tentativa.prepare();

    // The lines of the work not yet committed.
    QString relatorio;
    QElapsedTimer desdeCommit;
    desdeCommit.start();
    int coletadasPendentes = 0;
    // Commits and restarts `t`, then prints the buffered lines and adds the pending readings to
    // `coletadas`. Printed lines and totals therefore follow committed work. A dry run commits
    // nothing but still prints.
    const auto confirma = [&] {
        if (!opcoes.simulacao && t.inTransaction()) {
            t.commit();
            t.start();
        }
        out << relatorio;
        out.flush();
        relatorio.clear();
        totais.coletadas += coletadasPendentes;
        coletadasPendentes = 0;
        desdeCommit.restart();
    };
    const auto linha = [&](const Maquina& m, const QString& texto) {
        relatorio += m.codigo + QStringLiteral(": ") + texto + u'\n';
    };

    // Machines handed to the reader and not yet answered. The id travels as the target's `marca`
    // and brings the Pendente back in guarda.
    QHash<qint64, Pendente> emVoo;
    size_t proximaNomeada = 0;
    // The next machine worth asking; machines without an address or already read on the date are
    // reported here and skipped.
    const auto proximo = [&](LeitorSnmp::Alvo& alvo) {
        // Returning false ends the supply of targets; the loop skips machines until one is worth
        // asking.
        for (;;) {
            Maquina m;
            int tipo = 0;
            if (todas) {
                if (!todas->fetch())
                    return false;
                m = maquinaDe(*todas, &tipo);
            } else {
                if (proximaNomeada >= nomeadas.size())
                    return false;
                m = nomeadas[proximaNomeada++];
                tipo = tipos.value(m.id);
            }
            // Only a named machine can get here without an address, since the full query excludes
            // those.
            if (m.endereco.isEmpty()) {
                ++totais.semEndereco;
                linha(m, QString::fromUtf8("sem endereço na rede"));
                continue;
            }
            Pendente p;
            p.maquina = m;
            p.tipo = tipo;
            ultima.setParam(QStringLiteral("id"), m.id);
            ultima.execute();
            if (ultima.fetch()) {
                p.ultimaData = ultima.value(0).toDate();
                // Type 3 compares against the analogue column; every other type compares against
                // the digital one.
                p.ultimoContador = ultima.value(tipo == 3 ? 2 : 1);
            }
            ultima.close();
            // A reading on the date or later skips the machine. For a date of 10/05, a latest
            // reading on 12/05 gives the "posterior" line and one on 10/05 gives the "já lido"
            // line.
            if (p.ultimaData.isValid() && p.ultimaData >= data) {
                ++totais.jaLidas;
                linha(m,
                      p.ultimaData == data
                          ? QString::fromUtf8("já lido em %1: nada gravado").arg(data.toString(kFormatoData))
                          : QString::fromUtf8("já tem leitura em %1, posterior a %2: nada gravado")
                                .arg(p.ultimaData.toString(kFormatoData), data.toString(kFormatoData)));
                continue;
            }
            // An unknown profile comes back with an empty name and no OIDs. The name is set so the
            // reader refuses it, and guarda recognises it by the empty counter OID.
            p.perfil = configuracao.perfil(t, m.perfil);
            if (p.perfil.nome.isEmpty()) {
                // Reported by the reader like any refusal.
                p.perfil.nome = m.perfil;
            }
            alvo.endereco = m.endereco;
            alvo.perfil = p.perfil;
            alvo.marca = m.id;
            emVoo.insert(m.id, p);
            return true;
        }
    };

    // Writes nothing in a dry run. The serial is cut to 60 characters and the message to 200,
    // empty strings are stored as null, and the result letter is the enum's own char.
    const auto registra = [&](const Pendente& p, Resultado resultado, const QVariant& contador,
                              const QString& serie, const QString& mensagem, const QVariant& leitura) {
        if (opcoes.simulacao)
            return;
        // A key is drawn for every execution, so a retry after a duplicate uses a fresh one.
        tentativa.setParam(QStringLiteral("id"), chaves.proxima(QStringLiteral("MOV_COLETA")));
        tentativa.setParam(QStringLiteral("equip"), p.maquina.id);
        tentativa.setParam(QStringLiteral("quando"),
                           opcoes.agora ? opcoes.agora() : QDateTime::currentDateTime());
        tentativa.setParam(QStringLiteral("resultado"), QString(QChar(static_cast<char>(resultado))));
        tentativa.setParam(QStringLiteral("contador"), contador);
        tentativa.setParam(QStringLiteral("serie"), serie.isEmpty() ? QVariant() : QVariant(serie.left(60)));
        tentativa.setParam(QStringLiteral("mensagem"),
                           mensagem.isEmpty() ? QVariant() : QVariant(mensagem.left(200)));
        tentativa.setParam(QStringLiteral("leitura"), leitura);
        tentativa.execute();
    };

    const auto guarda = [&](const LeitorSnmp::Resposta& r) {
        const Pendente p = emVoo.take(r.marca);
        Avaliacao a;
        // An empty counter OID with an Erro answer is how an unknown profile returns; the message
        // names the register's profile instead of the reader's error.
        if (p.perfil.oidContador.isEmpty() && r.situacao == LeitorSnmp::Resposta::Situacao::Erro) {
            a.resultado = Resultado::Erro;
            a.mensagem = QString::fromUtf8("Perfil de coleta desconhecido: \"%1\"").arg(p.maquina.perfil);
        } else {
            a = avalia(r, p.maquina.serie, p.perfil);
        }
        // Only an answer that passed every check is compared. With a latest reading of 15000 and
        // 14980 read, the result becomes ContadorMenor and the counter is recorded but not stored.
        if (a.resultado == Resultado::Lida && !p.ultimoContador.isNull() &&
            a.contador.toLongLong() < p.ultimoContador.toLongLong()) {
            a.resultado = Resultado::ContadorMenor;
            a.mensagem =
                QString::fromUtf8("contador %1 menor que o da última leitura (%2 em %3): não gravado, "
                                  "para revisão")
                    .arg(a.contador.toLongLong())
                    .arg(p.ultimoContador.toLongLong())
                    .arg(p.ultimaData.toString(kFormatoData));
        }
        if (a.resultado != Resultado::Lida) {
            // A first duplicate-key error drops the key blocks and tries once more; any other
            // error, or a second failure, is rethrown out of guarda.
            for (int vez = 0; vez < 2; ++vez) {
                try {
                    registra(p, a.resultado, a.contador, a.serie, a.mensagem, QVariant());
                    break;
                } catch (const DatabaseError& e) {
                    if (vez > 0 || !e.message().contains(QLatin1String("duplicate value")))
                        throw;
                    chaves.esquece();
                }
            }
            ++totais.problemas;
            linha(p.maquina, a.mensagem);
            return;
        }

        QString recusa;
        QString texto;
        // At most two tries. Abort means a rule refused the reading, and its text comes from the
        // silent dialogs; any other database error refuses it with its message's first line.
        for (int vez = 0; vez < 2; ++vez) {
            try {
                // The machine's current client, address and sector are copied into the reading.
                const LeituraRules::Equipamento e = regras.equipamento(p.maquina.id);
                Leitura l;
                l.ID_EQUIP = p.maquina.id;
                l.DT_LEITURA = data;
                l.ID_CLIENTE = e.ID_CLIENTE;
                l.ID_END_PESSOA = e.ID_END_PESSOA;
                l.ID_SETOR_PESSOA = e.ID_SETOR_PESSOA;
                (p.tipo == 3 ? l.NO_CONTA_ANALOGICO : l.NO_CONTA_DIGITAL) = a.contador;
                // It is a baseline only when there is no earlier reading at all, neither a counter
                // nor a date.
                const bool inicial = p.ultimoContador.isNull() && !p.ultimaData.isValid();
                // The first reading only sets where the counter stands: billing the machine's
                // lifetime counter would charge years of pages at once.
                if (inicial)
                    l.QT_CONSIDERADA = 0;
                l.TP_ORIGEM = QStringLiteral("C");
                // Drawn inside the loop so that the second try gets a key from fresh blocks.
                l.ID_EQUIP_LEITURA = chaves.proxima(QStringLiteral("MOV_EQUIP_LEITURA"));
                // Validation also runs in a dry run, so a simulation reports the same refusals as
                // a real pass.
                const LeituraRules::Gravacao g = regras.ValidaGravacao(l, true, &e);
                // For example, 15230 after 15000 gives "lido 15230 (anterior 15000, +230)".
                texto = inicial ? QStringLiteral("lido %1 (leitura inicial)").arg(a.contador.toLongLong())
                                : QStringLiteral("lido %1 (anterior %2, +%3)")
                                      .arg(a.contador.toLongLong())
                                      .arg(p.ultimoContador.toLongLong())
                                      .arg(a.contador.toLongLong() - p.ultimoContador.toLongLong());
                if (!opcoes.simulacao) {
                    regras.Grava(l, g);
                    registra(p, Resultado::Lida, a.contador, a.serie, texto, l.ID_EQUIP_LEITURA);
                }
                recusa.clear();
                break;
            } catch (const Abort&) {
                recusa = dialogos.tomaRecusa();
                break;
            } catch (const DatabaseError& e) {
                // Another workstation took a key meanwhile: draw them again, once.
                if (vez == 0 && e.message().contains(QLatin1String("duplicate value"))) {
                    chaves.esquece();
                    continue;
                }
                recusa = e.message().section(u'\n', 0, 0);
                break;
            }
        }
        if (recusa.isEmpty()) {
            ++coletadasPendentes;
            linha(p.maquina, texto);
        } else {
            // A refused reading is recorded as Erro, with the refusal text as its message.
            registra(p, Resultado::Erro, a.contador, a.serie, recusa, QVariant());
            ++totais.problemas;
            linha(p.maquina, recusa);
        }
        // Commits and prints once at least a second has passed since the last commit, checked
        // after each answer.
        if (desdeCommit.elapsed() >= 1000)
            confirma();
    };

    LeitorSnmp::Opcoes lo;
    lo.paralelos = opcoes.paralelos;
    // Options are in seconds; the reader takes milliseconds.
    lo.timeoutMs = opcoes.timeoutSegundos * 1000;
    lo.tentativas = opcoes.tentativas;
    LeitorSnmp leitor(lo);
    // Drives the pass, drawing targets through proximo and handing each answer to guarda.
    leitor.executa(proximo, guarda);

    // A dry run rolls back here, so confirma finds nothing to commit and only prints the last
    // lines.
    if (opcoes.simulacao && t.inTransaction())
        t.rollback();
    confirma();
    // confirma leaves a freshly started transaction behind; this commit closes it.
    if (t.inTransaction())
        t.commit();
    out << totais.coletadas << " coletadas, " << totais.problemas << " com problema, " << totais.semEndereco
        << QString::fromUtf8(" sem endereço") << '\n';
    if (totais.jaLidas > 0)
        out << totais.jaLidas << QString::fromUtf8(" já lidas nesta data") << '\n';
    if (opcoes.simulacao)
        out << QString::fromUtf8("Nada foi gravado (--dry-run).") << '\n';
    out.flush();
    return totais;
}

// An unknown profile returns at once with respondeu false and an Erro result. Otherwise one
// printer is asked and its answer goes through avalia. respondeu only says the printer answered,
// not that the checks passed.
Teste testa(Transaction& transaction, ConfiguracaoColeta& configuracao, const QString& endereco,
            const QString& nomePerfil, const QString& serieCadastrada, int timeoutSegundos) {
    Teste teste;
    const PerfilColeta perfil = configuracao.perfil(transaction, nomePerfil);
    if (perfil.nome.isEmpty()) {
        teste.avaliacao.mensagem = QString::fromUtf8("Perfil de coleta desconhecido: \"%1\"").arg(nomePerfil);
        return teste;
    }
    LeitorSnmp::Opcoes o;
    o.paralelos = 1;
    o.timeoutMs = timeoutSegundos * 1000;
    LeitorSnmp leitor(o);
    LeitorSnmp::Alvo alvo;
    alvo.endereco = endereco;
    alvo.perfil = perfil;
    const LeitorSnmp::Resposta r = leitor.le(alvo);
    teste.respondeu = r.situacao == LeitorSnmp::Resposta::Situacao::Lida;
    teste.avaliacao = avalia(r, serieCadastrada, perfil);
    // The unit is given only when it came back as a number.
    if (r.unidade.presente && r.unidade.numero)
        teste.unidade = r.unidade.inteiro;
    return teste;
}

} // namespace ColetaContadores
