#pragma once

#include <QString>

// What the main window's record toolbar asks of the active registry form. The registry form base
// implements it; the main window finds it on the active child window. Keys work the other way: the
// form hands F2..F12, Alt+arrows and Esc to TfrmClassePrincipal::TeclaRegistro.
class RecordFormHooks {
public:
    virtual ~RecordFormHooks() = default;

    // The record/grid switch: sets the form's tag and stores (-1 record view, -2 grid view) or
    // applies (0 record view, 1 grid view) the window geometry of that view.
    virtual void AtualizaConfiguracoesTela(int tag) = 0;
    // "S" once "Todos" has shown every row.
    virtual void setMostrarTodos(const QString& value) = 0;
    // The search, sort and spreadsheet export dialogs over the form's dataset, shown modally.
    virtual void Pesquisar() = 0;
    virtual void Ordenar() = 0;
    // `fileName` is the name the export dialog offers.
    virtual void ExportaExcel(const QString& fileName) = 0;
};
