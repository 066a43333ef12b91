#include "equipment/ImportaLeituras.h"

#include "data/ReservaChaves.h"
#include "dataset/Abort.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "equipment/LeituraRules.h"
#include "framework/LimitesEntrada.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <memory>

namespace ImportaLeituras {

namespace {

// Nobody answers here: the machine is not moved and the file's considered quantity stays (every
// question is answered No); a refusal is kept for the line's report, warnings are printed.
class DialogosImportacao : public Dialogs {
public:
    explicit DialogosImportacao(QTextStream& out) : m_out(out) {}
    Answer show(const QString&, const QString& text, Icon icon, Buttons buttons,
                Answer defaultButton) override {
        if (icon == Icon::Error)
            m_recusa = text;
        else if (icon != Icon::Question)
            m_out << "linha " << linha << ": aviso: " << QString(text).replace(u'\n', u' ') << '\n';
        if (buttons & Button::No)
            return Button::No;
        return effectiveDefault(buttons, defaultButton);
    }
    QString recusa() {
        QString r = m_recusa;
        m_recusa.clear();
        return r;
    }
    int linha = 0;

private:
    QTextStream& m_out;
    QString m_recusa;
};

// Keys drawn in blocks from the tables' generators: imports (and processes) on other workstations
// at the same moment never draw the same ones. A key that a largest-plus-one writer (a form) took
// meanwhile makes the line drop its blocks and try again with fresh ones.
using Chaves = ChavesPorTabela;

struct Colunas {
    int equipamento = -1, data = -1, digital = -1, analogico = -1, considerada = -1;
    int finalAnterior = -1, inicialNovo = -1; // a counter swap, both optional
};

// The swap's two optional columns.
void colunaDaTroca(const QString& titulo, int i, Colunas& c) {
    if (titulo == QLatin1String("contador_final_anterior"))
        c.finalAnterior = i;
    else if (titulo == QLatin1String("contador_inicial_novo"))
        c.inicialNovo = i;
}

QString semAspas(QString s) {
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(u'"') && s.endsWith(u'"'))
        s = s.mid(1, s.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return s.trimmed();
}

// What the columns written from a line can hold, read once per run from the database.
struct Limites {
    int codigo = 0;                        // CD_EQUIP's characters
    qint64 digital = 0, analogico = 0;     // the counters
    qint64 qtDigital = 0, qtAnalogico = 0; // the produced quantities
    qint64 considerada = 0;                // the reading's considered quantity
    qint64 requisicao = 0;                 // a requisition line's quantity (it carries the considered one)
};

Limites leLimites(Transaction& t) {
    using LimitesEntrada::coluna;
    const QString leitura = QStringLiteral("MOV_EQUIP_LEITURA");
    // Counters beyond a trillion are no meter's: keep every product of the value step in range.
    const qint64 plausivel = 999999999999;
    const auto limite = [&](const QString& tabela, const char* campo) {
        const qint64 m = coluna(t, tabela, QLatin1String(campo)).maximo;
        return m > 0 ? std::min(m, plausivel) : plausivel;
    };
    Limites l;
    l.codigo = coluna(t, QStringLiteral("CAD_EQUIP"), QStringLiteral("CD_EQUIP")).caracteres;
    l.digital = limite(leitura, "NO_CONTA_DIGITAL");
    l.analogico = limite(leitura, "NO_CONTA_ANALOGICO");
    l.qtDigital = limite(leitura, "QT_DIGITAL");
    l.qtAnalogico = limite(leitura, "QT_ANALOGICO");
    l.considerada = limite(leitura, "QT_CONSIDERADA");
    l.requisicao = limite(QStringLiteral("MOV_REQUISICAO_SERV"), "QT_SERVICO");
    return l;
}

// The text as the report can show it on one line: control characters written as \xNN.
QString visivel(const QString& texto) {
    QString s;
    for (const QChar c : texto)
        s += c.category() == QChar::Other_Control
                 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'))
                 : QString(c);
    return s;
}

// An optional whole number of the file, digits only, up to `maximo`; throws the refusal text.
QVariant numero(const QString& texto, const char* campo, qint64 maximo) {
    if (texto.isEmpty())
        return {};
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression negativo(QStringLiteral("^-[0-9]+$"));
    if (negativo.match(texto).hasMatch())
        throw QString::fromUtf8("Valor negativo na coluna %1: \"%2\".").arg(QLatin1String(campo), texto);
    if (!digitos.match(texto).hasMatch())
        throw QString::fromUtf8("Valor inválido na coluna %1: \"%2\".")
            .arg(QLatin1String(campo), visivel(texto));
    bool ok = false;
    const qint64 v = texto.toLongLong(&ok);
    if (!ok || v > maximo)
        throw QString::fromUtf8("Valor acima do máximo na coluna %1: \"%2\" (máximo %3).")
            .arg(QLatin1String(campo), texto)
            .arg(maximo);
    return v;
}

// The machine's code as the register can hold it.
QString codigoEquipamento(const QString& codigo, const Limites& limites) {
    if (codigo.isEmpty())
        throw QString::fromUtf8("Falta o código do equipamento.");
    if (std::any_of(codigo.cbegin(), codigo.cend(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
        throw QString::fromUtf8("Código do equipamento inválido: \"%1\".").arg(visivel(codigo));
    if (limites.codigo > 0 && codigo.size() > limites.codigo)
        throw QString::fromUtf8("Código do equipamento com mais de %1 caracteres: \"%2\".")
            .arg(limites.codigo)
            .arg(codigo);
    return codigo;
}

// dd/mm/yyyy, a real day between 2000 and 2100.
QDate dataDaLeitura(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^[0-9]{1,2}/[0-9]{1,2}/[0-9]{4}$"));
    const QDate d =
        forma.match(texto).hasMatch() ? QDate::fromString(texto, QStringLiteral("d/M/yyyy")) : QDate();
    if (!d.isValid())
        throw QString::fromUtf8("Data da Leitura inválida.");
    if (!LimitesEntrada::dataPlausivel(d))
        throw QString::fromUtf8("Data da Leitura fora do período aceito (%1 a %2): \"%3\".")
            .arg(LimitesEntrada::dataMinima().toString(QStringLiteral("dd/MM/yyyy")),
                 LimitesEntrada::dataMaxima().toString(QStringLiteral("dd/MM/yyyy")), texto);
    return d;
}

// What the rules computed from the line, against what the columns hold.
void confereCalculo(const Leitura& l, bool geraRequisicao, const Limites& limites) {
    const auto confere = [](const QVariant& v, qint64 maximo, const char* oque) {
        if (!v.isNull() && (v.toLongLong() < 0 || v.toLongLong() > maximo))
            throw QString::fromUtf8("%1 (%2) fora do limite de 0 a %3.")
                .arg(QString::fromUtf8(oque))
                .arg(v.toLongLong())
                .arg(maximo);
    };
    confere(l.QT_DIGITAL, limites.qtDigital, "A quantidade produzida no contador digital");
    confere(l.QT_ANALOGICO, limites.qtAnalogico, "A quantidade produzida no contador analógico");
    confere(l.QT_CONSIDERADA,
            geraRequisicao ? std::min(limites.considerada, limites.requisicao) : limites.considerada,
            "A Quantidade Considerada");
}

// The line's swap counters, when the file has the columns; the rules check them.
template <typename Campo>
void trocaDaLinha(const Colunas& c, const Campo& campo, Leitura& l, const Limites& limites) {
    l.NO_CONTA_FINAL_ANTERIOR = numero(campo(c.finalAnterior), "contador_final_anterior", limites.digital);
    l.NO_CONTA_INICIAL_NOVO = numero(campo(c.inicialNovo), "contador_inicial_novo", limites.digital);
}

} // namespace

Resultado importa(Connection& connection, const QString& arquivo, const Opcoes& opcoes, QTextStream& out,
                  QTextStream& err) {
    Resultado r;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        err << QString::fromUtf8("Não foi possível ler o arquivo %1: %2").arg(arquivo, f.errorString())
            << '\n';
        return r;
    }
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    QStringList linhas;
    while (!in.atEnd())
        linhas << in.readLine();
    if (linhas.isEmpty()) {
        err << QString::fromUtf8("O arquivo %1 está vazio: falta a linha de títulos.").arg(arquivo) << '\n';
        return r;
    }

    const QString cabecalho = linhas.first();
    const QChar separador = cabecalho.contains(u';') ? u';' : u',';
    Colunas c;
    const QStringList titulos = cabecalho.split(separador);
    for (int i = 0; i < titulos.size(); ++i) {
        const QString t = semAspas(titulos[i]).toLower();
        if (t == QLatin1String("equipamento"))
            c.equipamento = i;
        else if (t == QLatin1String("data"))
            c.data = i;
        else if (t == QLatin1String("digital"))
            c.digital = i;
        else if (t == QLatin1String("analogico") || t == QString::fromUtf8("analógico"))
            c.analogico = i;
        else if (t == QLatin1String("considerada"))
            c.considerada = i;
        else
            colunaDaTroca(t, i, c);
    }
    QStringList faltam;
    for (const auto& [indice, nome] : {std::pair{c.equipamento, "equipamento"}, std::pair{c.data, "data"},
                                       std::pair{c.digital, "digital"}, std::pair{c.analogico, "analogico"}})
        if (indice < 0)
            faltam << QLatin1String(nome);
    if (!faltam.isEmpty()) {
        err << QString::fromUtf8("Falta no arquivo %1 a coluna: %2")
                   .arg(arquivo, faltam.join(QStringLiteral(", ")))
            << '\n';
        return r;
    }
    r.arquivoLegivel = true;
    // The lines' report, written out as they are committed.
    QString textoRelatorio;
    QTextStream relatorio(&textoRelatorio);

    Transaction t(connection);
    Chaves chaves(t);
    LeituraRules::Contexto ctx;
    ctx.hoje = opcoes.hoje;
    ctx.novaChave = [&chaves](const QString& tabela) { return chaves.proxima(tabela); };
    // Each line is all or nothing inside the transaction; the transaction is committed every second
    // or so, not per line: a forced write per line would make a month's file take an hour. A line is
    // reported once it is committed. A trial keeps every line in the one transaction, so that later
    // lines see the earlier ones, and rolls it all back.
    ctx.savepoint = true;
    LeituraRules regras(t, ctx);
    const Limites limites = leLimites(t);
    DialogosImportacao dialogos(relatorio);
    const Dialogs::Scope escopo(dialogos);
    QElapsedTimer desdeCommit;
    desdeCommit.start();
    int pendentes = 0;
    const auto confirma = [&] {
        if (!opcoes.simulacao && t.inTransaction())
            t.commit();
        relatorio.flush();
        out << textoRelatorio;
        out.flush();
        textoRelatorio.clear();
        r.importadas += pendentes;
        pendentes = 0;
        desdeCommit.restart();
    };

    const int total = static_cast<int>(linhas.size()) - 1;
    for (int n = 1; n < linhas.size(); ++n) {
        if (opcoes.intervaloProgresso > 0 && n % opcoes.intervaloProgresso == 0)
            err << QString::fromUtf8("Importando: %1 de %2 linhas").arg(n).arg(total) << Qt::endl;
        if (linhas[n].trimmed().isEmpty())
            continue;
        dialogos.linha = n + 1;
        QString recusa, revisar;
        bool gravada = false;
        for (int tentativa = 1; !gravada && recusa.isEmpty(); ++tentativa) {
            try {
                const QStringList campos = linhas[n].split(separador);
                const auto campo = [&](int i) {
                    return i >= 0 && i < campos.size() ? semAspas(campos[i]) : QString();
                };
                // Every value is checked before it reaches a statement.
                const QString codigo = codigoEquipamento(campo(c.equipamento), limites);
                const QDate data = dataDaLeitura(campo(c.data));
                const QVariant digital = numero(campo(c.digital), "digital", limites.digital);
                const QVariant analogico = numero(campo(c.analogico), "analogico", limites.analogico);
                const QVariant considerada = numero(campo(c.considerada), "considerada", limites.considerada);
                const LeituraRules::Equipamento e = regras.equipamentoPorCodigo(codigo);
                if (!e.existe)
                    throw QString::fromUtf8("Equipamento não cadastrado: \"%1\".").arg(codigo);
                Leitura l;
                l.ID_EQUIP = e.ID_EQUIP;
                l.DT_LEITURA = data;
                l.ID_CLIENTE = e.ID_CLIENTE;
                l.ID_END_PESSOA = e.ID_END_PESSOA;
                l.ID_SETOR_PESSOA = e.ID_SETOR_PESSOA;
                l.NO_CONTA_DIGITAL = digital;
                l.NO_CONTA_ANALOGICO = analogico;
                l.QT_CONSIDERADA = considerada;
                trocaDaLinha(c, campo, l, limites);
                l.TP_ORIGEM = QStringLiteral("I");
                l.ID_EQUIP_LEITURA = chaves.proxima(QStringLiteral("MOV_EQUIP_LEITURA"));
                const LeituraRules::Gravacao g = regras.ValidaGravacao(l, true, &e);
                confereCalculo(l, e.geraRequisicao(), limites);
                regras.Grava(l, g);
                gravada = true;
                revisar = l.ST_REVISAO.toString() == QLatin1String("P") ? l.TX_REVISAO.toString() : QString();
            } catch (const Abort&) {
                recusa = dialogos.recusa();
            } catch (const QString& texto) {
                recusa = texto;
            } catch (const DatabaseError& e) {
                // A form on another workstation took a key meanwhile: fresh blocks, a few times.
                if (e.isConcurrencyConflict() && tentativa < 5) {
                    chaves.esquece();
                    continue;
                }
                recusa =
                    e.isConcurrencyConflict()
                        ? QString::fromUtf8("Outro usuário está gravando as mesmas leituras: a linha não "
                                            "foi gravada.")
                        : QString::fromUtf8("Erro do banco de dados: %1")
                              .arg(e.message().section(u'\n', 0, 0));
            } catch (const std::exception&) {
                // Arithmetic beyond what the columns hold.
                recusa =
                    QString::fromUtf8("Valores fora dos limites aceitos: a leitura não pôde ser calculada.");
            }
        }
        if (gravada) {
            ++pendentes;
            relatorio << "linha " << n + 1 << ": ok";
            if (!revisar.isEmpty())
                relatorio << ", a revisar: " << revisar;
            relatorio << '\n';
        } else {
            ++r.recusadas;
            relatorio << "linha " << n + 1 << ": " << recusa << '\n';
        }
        if (!opcoes.simulacao && desdeCommit.elapsed() >= opcoes.intervaloCommit)
            confirma();
    }
    if (opcoes.simulacao && t.inTransaction())
        t.rollback();
    confirma();
    out << r.importadas << " importadas, " << r.recusadas << " recusadas\n";
    if (opcoes.simulacao)
        out << QString::fromUtf8("Nada foi gravado (--dry-run).") << '\n';
    out.flush();
    return r;
}

} // namespace ImportaLeituras
