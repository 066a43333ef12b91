/*
 * Loads and stores the company's reading thresholds, and judges a new meter reading against the
 * machine's past production without touching the database. TaxaDiaria turns a history of readings
 * into a pages-over-days rate. Verifica compares the production since the previous reading with
 * what that rate expects over the elapsed days, and looks for a counter repeated across earlier
 * readings. Numero formats the figures quoted in its explanations. Capacidade and ViradaProvavel
 * tell a counter that rolled over from one that went down.
 */
#include "equipment/VerificacaoLeitura.h"

#include "db/Statement.h"
#include "db/Transaction.h"

LimitesVerificacao LimitesVerificacao::le(Transaction& transaction) {
    LimitesVerificacao l;
    // A transaction the caller already opened is reused, and nothing here commits it.
    if (!transaction.inTransaction())
        transaction.start();
    Statement st(transaction,
                 QStringLiteral("select first 1 no_tolerancia_leitura, qt_minima_leitura, "
                                "qt_leituras_repetidas from tab_parametro order by id_parametro"));
    st.execute();
    // With no parameter row, or with a null column, the struct's defaults stand: 60, 250 and 3.
    if (st.fetch()) {
        if (!st.isNull(0))
            l.tolerancia = int(st.asInt64(0));
        if (!st.isNull(1))
            l.minimoMensal = int(st.asInt64(1));
        if (!st.isNull(2))
            l.repeticoes = int(st.asInt64(2));
    }
    st.close();
    return l;
}

void LimitesVerificacao::grava(Transaction& transaction) const {
    if (!transaction.inTransaction())
        transaction.start();
    // The company's row, or a first one when the register has none.
    const auto grava = [&](const QString& sql) {
        Statement st(transaction, sql);
        st.setParam(QStringLiteral("tolerancia"), tolerancia);
        st.setParam(QStringLiteral("minimo"), minimoMensal);
        st.setParam(QStringLiteral("repeticoes"), repeticoes);
        st.execute();
        return st.rowsAffected();
    };
    // The update targets the lowest id. When it touches no row because the table is empty, a row
    // with id 1 is inserted with the same three values.
    if (grava(QStringLiteral("update tab_parametro set no_tolerancia_leitura = :tolerancia, "
                             "qt_minima_leitura = :minimo, qt_leituras_repetidas = :repeticoes "
                             "where id_parametro = (select min(id_parametro) from tab_parametro)")) == 0)
        grava(QStringLiteral(
            "insert into tab_parametro (id_parametro, no_tolerancia_leitura, qt_minima_leitura, "
            "qt_leituras_repetidas) values (1, :tolerancia, :minimo, :repeticoes)"));
}

namespace VerificacaoLeitura {

// Digits are counted on the decimal text. For example, 98765 has 5 digits, so the capacity is
// 100000, and 0 gives 10.
qint64 Capacidade(qint64 anterior) {
    qint64 c = 1;
    for (int i = QString::number(anterior).size(); i > 0; --i)
        c *= 10;
    return c;
}

bool ViradaProvavel(qint64 anterior) {
    // Compared in integers so there is no fraction. For 95000: 950000 >= 100000 x 9 = 900000, so
    // it is true. For 85000: 850000 < 900000, so it is false.
    return anterior > 0 && anterior * 10 >= Capacidade(anterior) * 9;
}

qint64 Taxa::emDias(qint64 n) const {
    // Truncating division. For example, 1200 pages over 30 days gives 8400 / 30 = 280 for 7 days.
    return dias > 0 ? paginas * n / dias : 0;
}

qint64 Taxa::emDiasArredondado(qint64 n) const {
    // Adds half the divisor before dividing, so the result rounds to the nearest whole page. For
    // example, 1000 pages over 30 days for 8 days gives (16000 + 30) / 60 = 267, where the exact
    // value is 266.67.
    return dias > 0 ? (2 * paginas * n + dias) / (2 * dias) : 0;
}

Taxa TaxaDiaria(const QList<Ponto>& historico, qint64 cicloMensal) {
    if (historico.size() >= 2) {
        // The span runs from the first date to the last. The loop below starts at index 1, so the
        // first point's pages are never counted.
        const qint64 dias = historico.first().data.daysTo(historico.last().data);
        // Under 20 days the history is too short and the monthly cycle is used. For example,
        // readings on 1, 15 and 31 March span 30 days and sum the pages of the last two.
        if (dias >= 20) {
            Taxa t{0, dias};
            for (qsizetype i = 1; i < historico.size(); ++i)
                t.paginas += historico[i].produzida;
            return t;
        }
    }
    // For example, a cycle of 1500 becomes 1500 pages over 30 days. With no cycle, the Taxa is
    // empty and existe() is false.
    if (cicloMensal > 0)
        return {cicloMensal, 30};
    return {};
}

QString Numero(qint64 n) {
    // Dots are inserted every three digits from the right, working leftwards. For example,
    // "1234567" gets a dot at 4 and then at 1, giving "1.234.567". The sign is put back in front
    // afterwards.
    QString s = QString::number(n < 0 ? -n : n);
    for (qsizetype i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, u'.');
    return n < 0 ? QStringLiteral("-") + s : s;
}

Resultado Verifica(const LimitesVerificacao& limites, const Entrada& e) {
    Resultado r;
    const Taxa& t = e.taxa;
    if (t.existe() && e.dias >= 0) {
        const qint64 esperada = t.emDiasArredondado(e.dias);
        r.esperada = esperada;
        // Compared exactly: produced / expected against 1 ± tolerance, expected = pages x days / span.
        const qint64 medida = e.produzida * 100 * t.dias;
        const qint64 base = t.paginas * e.dias;
        // Machines whose monthly rate (pages x 30 / days) is under minimoMensal are never flagged
        // A or B. The base > 0 test also keeps explica from dividing by zero.
        const bool volume = t.paginas * 30 >= qint64(limites.minimoMensal) * t.dias && base > 0;
        const auto explica = [&] {
            // The percentage truncates toward zero. For example, (1700 x 30 - 30000) x 100 / 30000
            // = 70.
            const qint64 pct = (e.produzida * t.dias - base) * 100 / base;
            return QString::fromUtf8("Produção de %1 cópias, esperado cerca de %2 (%3%4 %)")
                .arg(Numero(e.produzida), Numero(esperada), pct >= 0 ? QStringLiteral("+") : QString())
                .arg(pct);
        };
        // A and B exclude each other. A production exactly on a bound raises neither.
        if (volume && medida > base * (100 + limites.tolerancia)) {
            r.alertas += u'A';
            r.explicacoes << explica();
        } else if (volume && medida < base * (100 - limites.tolerancia)) {
            r.alertas += u'B';
            r.explicacoes << explica();
        }
    }
    // Requires a current counter and at least `repeticoes` earlier readings. Setting repeticoes to
    // 0 turns the check off.
    if (limites.repeticoes > 0 && !e.contador.isNull() && e.anteriores.size() >= limites.repeticoes) {
        bool iguais = true;
        // Only the latest `repeticoes` entries are compared. A null among them, or any different
        // counter, ends the loop with no R.
        for (int i = 0; i < limites.repeticoes && iguais; ++i)
            iguais = !e.anteriores[i].isNull() && e.anteriores[i].toLongLong() == e.contador.toLongLong();
        if (iguais) {
            r.alertas += u'R';
            r.explicacoes << QString::fromUtf8("Contador %1 igual ao das %2 leituras anteriores")
                                 .arg(Numero(e.contador.toLongLong()))
                                 .arg(limites.repeticoes);
        }
    }
    return r;
}

} // namespace VerificacaoLeitura
