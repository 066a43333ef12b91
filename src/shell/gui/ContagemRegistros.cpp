/*
 * Runs record counts on a worker thread and reports only the newest one. A shared atomic counter
 * numbers the requests, and pede and cancela both raise it. The worker skips any request whose
 * number is no longer the latest before it touches the database. The reply queued back to this
 * object's thread is emitted only if its number is still the latest. The worker and its connection
 * live on the worker thread, which deletes the worker once the thread finishes.
 */
#include "shell/gui/ContagemRegistros.h"

#include "db/Statement.h"
#include "db/Transaction.h"

#include <optional>

class ContagemRegistros::Trabalhador : public QObject {
public:
    Trabalhador(ConnectionParams params, std::shared_ptr<std::atomic<quint64>> ultimo)
        : m_params(std::move(params)), m_ultimo(std::move(ultimo)) {}

    // On the worker thread. Empty when superseded or when the count failed: the counter is a
    // courtesy, and the previous text stays.
    std::optional<qint64> conta(quint64 pedido, const QString& sql,
                                const QList<std::pair<QString, QVariant>>& parametros) {
        // Checked before any work: when requests 1 to 5 are queued and 5 is the latest, only the
        // fifth statement runs.
        if (pedido != m_ultimo->load())
            return std::nullopt;
        try {
            if (!m_conexao) {
                auto c = std::make_unique<Connection>(m_params);
                c->open();
                m_conexao = std::move(c);
            }
            Transaction tr(*m_conexao, {QStringLiteral("read"), QStringLiteral("read_committed"),
                                        QStringLiteral("rec_version"), QStringLiteral("nowait")});
            tr.start();
            Statement st(tr, sql);
            const QStringList nomes = st.paramNames();
            // Only parameters that the statement declares are bound, matched case-insensitively;
            // any others are ignored.
            for (const auto& [nome, valor] : parametros)
                if (nomes.contains(nome, Qt::CaseInsensitive))
                    st.setParam(nome, valor);
            st.execute();
            const std::optional<qint64> total =
                st.fetch() ? std::optional<qint64>(st.asInt64(0)) : std::nullopt;
            st.close();
            tr.commit();
            return total;
        } catch (...) {
            // A connection that failed is opened anew next time.
            m_conexao.reset();
            return std::nullopt;
        }
    }

    ~Trabalhador() override = default;

private:
    ConnectionParams m_params;
    std::shared_ptr<std::atomic<quint64>> m_ultimo;
    std::unique_ptr<Connection> m_conexao;
};

ContagemRegistros::ContagemRegistros(ConnectionParams params, QObject* parent)
    : QObject(parent), m_ultimo(std::make_shared<std::atomic<quint64>>(0)) {
    m_thread.setObjectName(QStringLiteral("ContagemRegistros"));
    m_trabalhador = new Trabalhador(std::move(params), m_ultimo);
    m_trabalhador->moveToThread(&m_thread);
    // Closed on its own thread, where it was opened.
    connect(&m_thread, &QThread::finished, m_trabalhador, &QObject::deleteLater);
    m_thread.start();
}

ContagemRegistros::~ContagemRegistros() {
    // Raising the counter first makes any requests still queued return without querying.
    cancela();
    m_thread.quit();
    m_thread.wait();
}

void ContagemRegistros::pede(const QString& sql, const QList<std::pair<QString, QVariant>>& parametros) {
    // The pre-increment makes the first request number 1 and supersedes any request in flight.
    const quint64 pedido = ++*m_ultimo;
    Trabalhador* t = m_trabalhador;
    // Alive while the worker runs: the destructor waits for the thread first.
    ContagemRegistros* self = this;
    const std::shared_ptr<std::atomic<quint64>> ultimo = m_ultimo;
    // Queued to the worker's thread, so conta runs there and requests run one at a time, in order.
    QMetaObject::invokeMethod(
        t,
        [t, self, ultimo, pedido, sql, parametros] {
            const std::optional<qint64> total = t->conta(pedido, sql, parametros);
            if (!total)
                return;
            QMetaObject::invokeMethod(
                self,
                [self, ultimo, pedido, total] {
                    // Checked again on this thread, so a request or cancela that arrived while the
                    // count ran still suppresses this result.
                    if (pedido == ultimo->load())
                        emit self->contado(*total);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void ContagemRegistros::cancela() {
    ++*m_ultimo;
}
