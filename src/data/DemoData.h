#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Transaction;

// A login made by the demo data, to be shown to whoever asked for the demo.
struct DemoLogin {
    QString login;
    QString password;
    QString group;
};

struct DemoOptions {
    // The same seed gives the same registers, so a demo database can be rebuilt at will.
    quint32 seed = 20240517;
    // Registration and contract dates are placed around this day; invalid means today.
    QDate today;
    int customers = 60;
    int machines = 300;
    // Months of readings closed and billed before the open one (see fillDemoHistory); negative:
    // the registers only, no readings or requisitions at all.
    int months = 12;
};

// Fills the registers of a database just built from the schema with realistic Brazilian data:
// cities, postal codes, own firms, representatives, suppliers, customers with their sites,
// contacts, sectors and price tables, the service catalogue, machines placed at the customers,
// reference lists, the representatives' notes of their contacts and two groups of users. No
// readings or requisitions: fillDemoHistory makes those. Everything goes through `tr`; the caller commits.
QList<DemoLogin> fillDemoData(Transaction& tr, const DemoOptions& options = {});
