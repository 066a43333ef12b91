#pragma once

#include "Band.h"

#include <QVariant>

#include "db/Decimal.h"
#include <functional>
#include <memory>
#include <vector>

class DatasetBase;

namespace report {

// A break in the rows of a data band: a new group starts whenever `key` gives a different value
// than on the row before. Groups nest in the order they were added (the first is the outermost).
// With `newPage` each group after the first starts on a new page.
class Group {
public:
    explicit Group(const QString& name)
        : name(name), header(name + QStringLiteral("Header")), footer(name + QStringLiteral("Footer")) {}
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    QString name;
    std::function<QVariant()> key;
    Band header;
    Band footer;
    bool newPage = false;
};

// The rows of a dataset: `header` before the first row (column titles), then per row the group
// headers that start, `detail`, the sub-reports, and the group footers that end; `footer` after
// the last row. The walk goes first() … next() on the dataset itself, so the rows are not copied;
// datasets bound as details of it follow it as usual. Without a dataset the detail prints once.
//
// An empty dataset prints nothing unless `printWhenEmpty`, which prints header and footer (the
// "printed even when empty" lists with their totals). With `repeatHeader` the header prints again
// at the top of every page the rows continue on.
class DataBand {
public:
    explicit DataBand(DatasetBase* dataset, const QString& name = {});
    DataBand(const DataBand&) = delete;
    DataBand& operator=(const DataBand&) = delete;

    QString name;
    DatasetBase* dataset;
    Band header;
    Band detail;
    Band footer;
    bool printWhenEmpty = false;
    bool repeatHeader = false;
    // Runs before the rows are walked (each time, for a sub-report): reopen a dataset here.
    std::function<void()> beforeOpen;

    Group& addGroup(const QString& name, std::function<QVariant()> key);
    // Breaks on the values of the dataset's fields (names separated by ";").
    Group& addGroup(const QString& name, const QString& fields);
    // Printed after each detail row.
    DataBand& addSubReport(DatasetBase* dataset, const QString& name = {});

    const std::vector<std::unique_ptr<Group>>& groups() const { return m_groups; }
    const std::vector<std::unique_ptr<DataBand>>& subReports() const { return m_subReports; }

private:
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<std::unique_ptr<DataBand>> m_subReports;
};

// A running sum or count over the rows of a data band, for totals in footers and summaries. It
// starts at zero each time its data band is walked, and, with a reset group, each time that group
// starts. Rows count when their detail has been laid out (also when the detail was left out).
class Aggregate {
public:
    enum class Kind { Sum, Count };

    Aggregate(Kind kind, DataBand& over, std::function<Decimal()> value, Group* resetAt)
        : kind(kind), over(&over), resetAt(resetAt), m_value(std::move(value)) {}

    Kind kind;
    DataBand* over;
    Group* resetAt;

    Decimal value() const { return kind == Kind::Count ? Decimal::fromInt(m_count) : m_sum; }
    qint64 count() const { return m_count; }
    void reset() {
        m_sum = Decimal();
        m_count = 0;
    }
    void add() {
        ++m_count;
        if (m_value)
            m_sum += m_value();
    }

private:
    std::function<Decimal()> m_value;
    Decimal m_sum;
    qint64 m_count = 0;
};

// A text showing an aggregate's value through a number mask ("###,##0.00"), as it stands when the
// band prints.
Element& addTotal(Band& band, double left, double top, double width, const Aggregate& aggregate,
                  const QString& mask);

} // namespace report
