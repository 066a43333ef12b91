#pragma once

#include "shell/gui/TfrmMenuPrincipal.h"

// A registry form or parameter dialog of this program: the framework base (`Base`, which knows the
// main window only as a RecordFormHost) with the main window itself at hand, for the menus, the
// other forms and the shared queries the business forms use.
template <typename Base> class WithMainWindow : public Base {
public:
    explicit WithMainWindow(TfrmMenuPrincipal& principal, QWidget* parent = nullptr)
        : Base(principal, parent), m_janela(principal) {}

protected:
    TfrmMenuPrincipal& principal() const { return m_janela; }

private:
    TfrmMenuPrincipal& m_janela;
};
