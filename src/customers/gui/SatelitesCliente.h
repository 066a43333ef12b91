#pragma once

#include <QString>

class TfrmMenuPrincipal;

// Makes the customer's satellite forms available by component name: addresses, phones and e-mails,
// sectors, installed and proposed equipment, and the representative's contacts. The customer form
// opens them; they have no menu items.
void instalaSatelitesCliente();

// A column of the customer the satellites work for (the current row of the customer list); empty
// when there is none.
QString clienteAtualTexto(const QString& coluna);

// What a satellite does when it closes: the customer form, which disabled itself while the
// satellite was open, is enabled again; with `atualizaBotoes` its contact and address buttons are
// refreshed too.
void reativaCadastroPessoas(TfrmMenuPrincipal& principal, bool atualizaBotoes);
