#include "equipment/ImportaLeituras.h"

#include "data/AdicionaID.h"
#include "dataset/Abort.h"
#include "db/DatabaseError.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "equipment/LeituraRules.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTextStream>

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

// Keys drawn once per run and numbered in memory; drawn again when another workstation took one.
class Chaves {
public:
    explicit Chaves(Transaction& t) : m_t(t) {}
    qint64 proxima(const QString& tabela) {
        auto it = m_proximas.find(tabela);
        if (it == m_proximas.end())
            it = m_proximas.insert(tabela, AdicionaID(m_t, tabela, QStringLiteral("ID_") + tabela.mid(4)));
        return it.value()++;
    }
    void esquece() { m_proximas.clear(); }

private:
    Transaction& m_t;
    QHash<QString, qint64> m_proximas;
};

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

// An optional whole number of the file; throws the refusal text when it is not one.
QVariant numero(const QString& texto, const char* campo) {
    if (texto.isEmpty())
        return {};
    bool ok = false;
    const qint64 v = texto.toLongLong(&ok);
    if (!ok)
        throw QString::fromUtf8("Valor inválido na coluna %1: \"%2\".").arg(QLatin1String(campo), texto);
    return v;
}

// The line's swap counters, when the file has the columns; the rules check them.
template <typename Campo> void trocaDaLinha(const Colunas& c, const Campo& campo, Leitura& l) {
    l.NO_CONTA_FINAL_ANTERIOR = numero(campo(c.finalAnterior), "contador_final_anterior");
    l.NO_CONTA_INICIAL_NOVO = numero(campo(c.inicialNovo), "contador_inicial_novo");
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
        for (int tentativa = 0; tentativa < 2 && !gravada && recusa.isEmpty(); ++tentativa) {
            try {
                const QStringList campos = linhas[n].split(separador);
                const auto campo = [&](int i) {
                    return i >= 0 && i < campos.size() ? semAspas(campos[i]) : QString();
                };
                const QString codigo = campo(c.equipamento);
                const LeituraRules::Equipamento e = regras.equipamentoPorCodigo(codigo);
                if (!e.existe)
                    throw QString::fromUtf8("Equipamento não cadastrado: \"%1\".").arg(codigo);
                Leitura l;
                l.ID_EQUIP = e.ID_EQUIP;
                l.DT_LEITURA = QDate::fromString(campo(c.data), QStringLiteral("d/M/yyyy"));
                if (!l.DT_LEITURA.toDate().isValid())
                    throw QString::fromUtf8("Data da Leitura inválida.");
                l.ID_CLIENTE = e.ID_CLIENTE;
                l.ID_END_PESSOA = e.ID_END_PESSOA;
                l.ID_SETOR_PESSOA = e.ID_SETOR_PESSOA;
                l.NO_CONTA_DIGITAL = numero(campo(c.digital), "digital");
                l.NO_CONTA_ANALOGICO = numero(campo(c.analogico), "analogico");
                l.QT_CONSIDERADA = numero(campo(c.considerada), "considerada");
                trocaDaLinha(c, campo, l);
                l.TP_ORIGEM = QStringLiteral("I");
                l.ID_EQUIP_LEITURA = chaves.proxima(QStringLiteral("MOV_EQUIP_LEITURA"));
                const LeituraRules::Gravacao g = regras.ValidaGravacao(l, true, &e);
                regras.Grava(l, g);
                gravada = true;
                revisar = l.ST_REVISAO.toString() == QLatin1String("P") ? l.TX_REVISAO.toString() : QString();
            } catch (const Abort&) {
                recusa = dialogos.recusa();
            } catch (const QString& texto) {
                recusa = texto;
            } catch (const DatabaseError& e) {
                // Another workstation took a key meanwhile: draw them again, once.
                if (tentativa == 0 && e.message().contains(QLatin1String("duplicate value"))) {
                    chaves.esquece();
                    continue;
                }
                recusa = e.message().section(u'\n', 0, 0);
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
        if (!opcoes.simulacao && desdeCommit.elapsed() >= 1000)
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
