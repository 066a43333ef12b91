#pragma once

// Internal to src/db: reading and writing blob contents.
#include <QByteArray>
#include <firebird/Interface.h>

namespace blob {

QByteArray read(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, const ISC_QUAD& id);
ISC_QUAD write(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, const QByteArray& data,
               bool text);

} // namespace blob
