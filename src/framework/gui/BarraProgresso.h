/*
 * Wraps a QProgressBar as a Progress, forwarding range, value and maximum.
 */
#pragma once

#include "framework/Progress.h"

#include <QProgressBar>

// A QProgressBar as the progress sink of core processes.
class BarraProgresso : public Progress {
public:
    explicit BarraProgresso(QProgressBar* bar) : m_bar(bar) {}
    void setRange(int minimum, int maximum) override { m_bar->setRange(minimum, maximum); }
    void setValue(int value) override { m_bar->setValue(value); }
    int value() const override { return m_bar->value(); }
    int maximum() const override { return m_bar->maximum(); }

private:
    // The bar is not deleted here, so it must outlive this object.
    QProgressBar* m_bar;
};
