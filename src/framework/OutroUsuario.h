#pragma once

#include "framework/VelmoraError.h"

// Another workstation is running the same process on the same rows and got there first. The user
// sees the system's own sentence; what was met is kept for the detail.
class OutroUsuario : public VelmoraError {
public:
    explicit OutroUsuario(const QString& detalhe = {}) : VelmoraError(mensagem()), m_detalhe(detalhe) {}

    const QString& detalhe() const noexcept { return m_detalhe; }

    static QString mensagem() { return QStringLiteral("Outro usuário está executando este processo"); }

private:
    QString m_detalhe;
};
