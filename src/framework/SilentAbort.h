#pragma once

// Marks the silent abort: a handler refuses an operation by throwing it, and the application's
// event handling swallows it without showing anything.
struct SilentAbort {
    virtual ~SilentAbort() = default;
};
