#pragma once

#include "dataset/DatasetBase.h"

#include <functional>
#include <utility>

// Runs `extra` after whatever handler a slot (a dataset event, a field's onChange) already has, for as
// long as this object lives, then puts the previous handler back: the rules a form adds to a shared
// dataset while it is open.
template <typename Arg> class ChainedHandler {
public:
    using Handler = std::function<void(Arg&)>;

    ChainedHandler(Handler& slot, Handler extra) : m_slot(slot), m_previous(slot) {
        m_slot = [previous = m_previous, extra = std::move(extra)](Arg& a) {
            if (previous)
                previous(a);
            extra(a);
        };
    }
    ~ChainedHandler() { m_slot = m_previous; }
    ChainedHandler(const ChainedHandler&) = delete;
    ChainedHandler& operator=(const ChainedHandler&) = delete;

private:
    Handler& m_slot;
    Handler m_previous;
};

using ChainedEvent = ChainedHandler<DatasetBase>;
using ChainedFieldChange = ChainedHandler<Field>;
