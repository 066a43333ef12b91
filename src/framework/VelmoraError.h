#pragma once

#include <QString>

#include <stdexcept>

// Base of the messages the program raises itself (as opposed to the database's own errors).
// The text is kept as a QString so that accents survive the round trip to the error window.
class VelmoraError : public std::runtime_error {
public:
    explicit VelmoraError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};
