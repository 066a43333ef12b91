/*
 * Declares the user-groups admin form, which plugs its one name editor into AdminRecordForm's
 * load, store and first-editor hooks.
 */
#pragma once

#include "AdminRecordForm.h"

class QLineEdit;

// Administração: the user groups.
class TfrmGruposUsuarios : public AdminRecordForm {
    Q_OBJECT
public:
    explicit TfrmGruposUsuarios(AuthorizationGuards& guards, QWidget* parent = nullptr);

    QLineEdit* edtNome() const { return m_edtNome; }

protected:
    void loadRecord() override;
    void storeRecord() override;
    QWidget* firstEditor() const override;

private:
    QLineEdit* m_edtNome;
};
