#pragma once

#include "framework/VelmoraError.h"

// A text that should have held a number (or a date) but does not.
class ConversionError : public VelmoraError {
public:
    using VelmoraError::VelmoraError;

    static ConversionError invalidInteger(const QString& text) {
        return ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
};
