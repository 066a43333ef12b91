#pragma once

#include "data/Authorization.h"

class Transaction;

// The program's forms as the catalogue of forms and components lists them, so that a new database
// already holds every form an administrator may grant, before anyone has opened it. The program
// adds what is missing here (a new button, a form added later) the first time it meets the form.
namespace FormCatalogue {

QList<FormDescription> formulariosDoPrograma();

// Writes every form of the list, with its buttons and grant points, into the catalogue.
void registraFormularios(Transaction& transaction, const QList<FormDescription>& forms);

// Gives `group` every component of the form named (its buttons and grant points), leaving out the
// grant points named in `exceto`, through the grant editor's own writing (commit-retaining).
void concedeFormulario(Transaction& transaction, int group, const QString& formName,
                       const QStringList& exceto = {});

// Where a component sits on its form, in the words of the screen ("Dados Gerais › Endereços",
// "Barra de ferramentas"), so that an administrator tells apart the many "Incluir" buttons of a
// form; empty when the form has one place only.
QString ondeFica(const QString& formName, const QString& componentName);
// What the component does, from the program's own list of forms (its hint); empty when unknown.
QString dicaDoComponente(const QString& formName, const QString& componentName);

} // namespace FormCatalogue
