#pragma once

#include <QVariant>

#include "dataset/Dataset.h"

class Transaction;

// The lists a machine, a reading or a requisition offers for its customer: the customers, the
// customer's sites, sectors and price-table services. They belong to the form that shows them, so
// narrowing them to one customer never reaches the customer, address or price-table forms.
class ListasCliente {
public:
    // `somenteInstalacao`: only the addresses marked as installation sites are offered as sites.
    ListasCliente(Transaction& transaction, bool somenteInstalacao);

    Dataset IBQ_Cliente; // id_pessoa, cd_pessoa, nm_pesquisa of the customers
    Dataset IBQ_Sede;    // the customer's sites (id_end_pessoa, cd_sede, ...)
    Dataset IBQ_Setor;   // the customer's sectors
    Dataset IBQ_Servico; // the customer's price-table services

    // Opens the customer list, and the other three for `idCliente` (none: empty lists).
    void abre(const QVariant& idCliente);
    // Re-opens the sites, sectors and services for another customer; nothing when it is the same.
    void acompanha(const QVariant& idCliente);
    // The customer the lists show (-1: none).
    qint64 cliente() const { return m_cliente; }
    // The customer in column `campo` of the current or edited row of `ds`; null without a row.
    static QVariant clienteDaLinha(const DatasetBase& ds, const QString& campo);
    // The lists follow that customer, once they are open.
    void acompanhaLinha(const DatasetBase& ds, const QString& campo);

private:
    qint64 m_cliente = 0;
    bool m_aberta = false;
};
