#pragma once

#include <exception>

// The silent abort: an event handler throws it to refuse the operation in progress. The dataset
// keeps the state and values it had before the operation; nothing is shown to the user.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};
