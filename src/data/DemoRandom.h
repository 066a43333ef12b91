#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>

// The demo's dice: one seed, one sequence, so that a demo database can be rebuilt as it was.
class DemoRandom {
public:
    explicit DemoRandom(quint32 seed) : m_gen(seed) {}
    int between(int low, int high) { return low + static_cast<int>(m_gen.bounded(high - low + 1)); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    template <typename T> const T& pick(const QList<T>& list) { return list.at(between(0, list.size() - 1)); }
    QString digits(int count) {
        QString s;
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + between(0, 9));
        return s;
    }

private:
    QRandomGenerator m_gen;
};
