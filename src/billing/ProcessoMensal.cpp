#include "billing/ProcessoMensal.h"

#include "db/DatabaseError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "dialogs/Dialogs.h"
#include "framework/OutroUsuario.h"
#include "framework/Progress.h"
#include "framework/VelmoraError.h"

#include <algorithm>
#include <limits>

namespace ProcessoMensal {

ResultadoProcesso conclui(SaidaProcesso& saida, ResultadoProcesso::Situacao situacao, const QString& mensagem,
                          const QString& detalhe, qint64 linhas) {
    zeraProgresso(saida);
    // A run that did its work, or found none to do, is news; a refusal or a failure a warning.
    if (!mensagem.isEmpty()) {
        if (situacao == ResultadoProcesso::Concluido || situacao == ResultadoProcesso::NadaAFazer)
            saida.dialogs.information(mensagem);
        else
            saida.dialogs.warning(mensagem);
    }
    return {situacao, mensagem, detalhe, linhas};
}

void preparaProgresso(SaidaProcesso& saida, qint64 maximo) {
    if (saida.progresso) {
        saida.progresso->setRange(0, int(std::min<qint64>(maximo, std::numeric_limits<int>::max())));
        saida.progresso->setValue(0);
    }
}

void avancaProgresso(SaidaProcesso& saida, int passos) {
    if (saida.progresso)
        saida.progresso->setValue(std::min(saida.progresso->value() + passos, saida.progresso->maximum()));
}

void zeraProgresso(SaidaProcesso& saida) {
    if (saida.progresso)
        saida.progresso->setValue(0);
}

const QString& mensagemFalha() {
    static const QString texto = QStringLiteral("Houve um problema durante o processamento.");
    return texto;
}

qint64 id(const Statement& st, int coluna) {
    return st.isNull(coluna) ? 0 : st.asInt64(coluna);
}

QVariant idOuNulo(qint64 id) {
    return id ? QVariant(id) : QVariant();
}

ResultadoProcesso protegido(Transaction& tr, SaidaProcesso& saida, const QString& falha,
                            const std::function<ResultadoProcesso()>& corpo) {
    QString detalhe;
    QString mensagem = falha;
    try {
        return corpo();
    } catch (const OutroUsuario& e) {
        // Another workstation's run holds or has just changed the same rows: this run gives way.
        mensagem = OutroUsuario::mensagem();
        detalhe = e.detalhe();
    } catch (const DatabaseError& e) {
        if (e.isConcurrencyConflict())
            mensagem = OutroUsuario::mensagem();
        detalhe = e.message();
    } catch (const VelmoraError& e) {
        detalhe = e.message();
    } catch (const std::exception& e) {
        detalhe = QString::fromUtf8(e.what());
    }
    try {
        if (tr.inTransaction())
            tr.rollback();
    } catch (const DatabaseError&) {
        // A lost connection has taken the transaction with it; nothing of it was committed.
    }
    return conclui(saida, ResultadoProcesso::Falhou, mensagem, detalhe);
}

} // namespace ProcessoMensal
