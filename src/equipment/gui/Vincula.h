#pragma once

#include <QString>

#include "dataset/DataSource.h"
#include "framework/dbcontrols/DBLookupComboBox.h"

// Names a data-aware control and binds it to a field of a data source.
template <typename Edit> Edit* vincula(Edit* edit, const char* nome, DataSource* fonte, const char* campo) {
    edit->setObjectName(QLatin1String(nome));
    edit->setDataSource(fonte);
    edit->setDataField(QLatin1String(campo));
    return edit;
}

// A lookup combo on `campo` offering the rows of `lista` by `mostra`, with `vazio` for none.
inline DBLookupComboBox* combo(QWidget* pai, const char* nome, DataSource* fonte, const char* campo,
                               DataSource* lista, const char* chave, const char* mostra,
                               const QString& vazio) {
    auto* c = vincula(new DBLookupComboBox(pai), nome, fonte, campo);
    c->setLookupSource(lista);
    c->setLookupField(QLatin1String(chave));
    c->setLookupDisplay(QLatin1String(mostra));
    c->setDisplayEmpty(vazio);
    return c;
}

// The customer's site of a row, offered from `sedes` (ListasCliente::IBQ_Sede).
inline DBLookupComboBox* comboSede(QWidget* pai, const char* nome, DataSource* fonte, DataSource* sedes) {
    return combo(pai, nome, fonte, "ID_END_PESSOA", sedes, "ID_END_PESSOA", "CD_SEDE;NM_LOGRADOURO;DS_NUMERO",
                 QStringLiteral("<nenhuma>"));
}

// The customer's sector of a row, code and name, offered from `setores` (ListasCliente::IBQ_Setor).
inline DBLookupComboBox* comboSetor(QWidget* pai, const char* nome, DataSource* fonte, DataSource* setores) {
    auto* c = combo(pai, nome, fonte, "ID_SETOR_PESSOA", setores, "ID_SETOR_PESSOA", "CD_SETOR;NM_SETOR",
                    QStringLiteral("<nenhum>"));
    c->setDisplayAllFields(true);
    return c;
}

// A data source named `nome` over `ds`, owned by `dono`.
inline DataSource* fonte(DatasetBase* ds, const char* nome, QObject* dono) {
    auto* f = new DataSource(ds, dono);
    f->setObjectName(QLatin1String(nome));
    return f;
}
