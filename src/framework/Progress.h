#pragma once

// What the long-running processes need of a progress bar; the gui wraps a QProgressBar,
// the command line and the tests use their own.
class Progress {
public:
    virtual ~Progress() = default;

    virtual void setRange(int minimum, int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual int value() const = 0;
    virtual int maximum() const = 0;

    void advance(int steps = 1) { setValue(value() + steps); }
};
