#pragma once

#include "dataset/DatasetBase.h"

#include <utility>

// Runs `extra` after whatever handler a dataset event already has, for as long as this object lives,
// then puts the previous handler back: the rules a form adds to a shared dataset while it is open.
class ChainedEvent {
public:
    ChainedEvent(DatasetBase::Event& slot, DatasetBase::Event extra) : m_slot(slot), m_previous(slot) {
        m_slot = [previous = m_previous, extra = std::move(extra)](DatasetBase& ds) {
            if (previous)
                previous(ds);
            extra(ds);
        };
    }
    ~ChainedEvent() { m_slot = m_previous; }
    ChainedEvent(const ChainedEvent&) = delete;
    ChainedEvent& operator=(const ChainedEvent&) = delete;

private:
    DatasetBase::Event& m_slot;
    DatasetBase::Event m_previous;
};
