#pragma once

#include <QObject>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <memory>

#include "db/Connection.h"

// The status bar's record count off the screen's thread: a worker thread with a connection of its
// own (opened at its first count, read-only, read committed) runs the count statement while the
// screen goes on. Only the last request counts: a newer one makes an older result go unreported.
class ContagemRegistros : public QObject {
    Q_OBJECT
public:
    explicit ContagemRegistros(ConnectionParams params, QObject* parent = nullptr);
    ~ContagemRegistros() override;

    // Counts with `sql` and its parameters; `contado` follows on this object's thread.
    void pede(const QString& sql, const QList<std::pair<QString, QVariant>>& parametros);
    // Whatever was asked is no longer wanted.
    void cancela();

signals:
    void contado(qint64 total);

private:
    class Trabalhador;
    QThread m_thread;
    Trabalhador* m_trabalhador = nullptr;
    std::shared_ptr<std::atomic<quint64>> m_ultimo;
};
