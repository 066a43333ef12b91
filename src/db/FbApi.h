#pragma once

// Internal to src/db: access to the Firebird OO API and conversion of its failures.
#include <firebird/Interface.h>

#include "DatabaseError.h"

namespace fbapi {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// A status wrapper that throws Firebird::FbException; `call` turns that into DatabaseError.
class Status : public Firebird::ThrowStatusWrapper {
public:
    Status() : ThrowStatusWrapper(master()->getStatus()) {}
    ~Status() { dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
};

[[noreturn]] void rethrow(const Firebird::FbException& e, const QString& sql = {});

template <typename F>
auto call(F&& f, const QString& sql = {}) {
    try {
        Status st;
        return f(&st);
    } catch (const Firebird::FbException& e) {
        rethrow(e, sql);
    }
}

// Releases a reference-counted Firebird interface.
template <typename T>
struct Releaser {
    void operator()(T* p) const {
        if (p)
            p->release();
    }
};

} // namespace fbapi
