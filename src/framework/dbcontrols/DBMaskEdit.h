#pragma once

#include "framework/dbcontrols/DBEdit.h"

// A DBEdit with an edit mask of its own ("99.999-999;0" stores the eight digits without the
// literals; "!99/99/0000;1;_" stores them), whatever mask the field has.
class DBMaskEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBMaskEdit(QWidget* parent = nullptr) : DBEdit(parent) {}
    explicit DBMaskEdit(const QString& mask, QWidget* parent = nullptr) : DBEdit(parent) {
        setEditMask(mask);
    }
};
