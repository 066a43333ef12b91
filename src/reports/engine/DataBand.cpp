/*
 * Builds a data band with its header, detail and footer, its groups and its sub-reports, the
 * latter two owned through unique_ptr vectors so returned references stay valid. Group keys are
 * functions evaluated on the current row, and addTotal prints an aggregate's value through an
 * expression.
 */
#include "DataBand.h"

#include "dataset/DatasetBase.h"
#include "dataset/DisplayFormat.h"

namespace report {

DataBand::DataBand(DatasetBase* dataset, const QString& name)
    : name(name), dataset(dataset), header(name + QStringLiteral("Header")),
      detail(name + QStringLiteral("Detail")), footer(name + QStringLiteral("Footer")) {}

Group& DataBand::addGroup(const QString& groupName, std::function<QVariant()> key) {
    auto g = std::make_unique<Group>(groupName);
    g->key = std::move(key);
    m_groups.push_back(std::move(g));
    return *m_groups.back();
}

Group& DataBand::addGroup(const QString& groupName, const QString& fields) {
    // E.g. "A; B" keys on fields A and B, names trimmed; empty pieces such as those from ";;" are
    // dropped.
    const QStringList names = fields.split(u';', Qt::SkipEmptyParts);
    // The dataset pointer is copied now, so pointing dataset elsewhere later leaves this group's
    // key unchanged.
    DatasetBase* ds = dataset;
    return addGroup(groupName, [ds, names]() -> QVariant {
        QVariantList values;
        for (const QString& n : names)
            values << ds->fieldByName(n.trimmed()).value();
        return values;
    });
}

DataBand& DataBand::addSubReport(DatasetBase* subDataset, const QString& subName) {
    m_subReports.push_back(std::make_unique<DataBand>(subDataset, subName));
    return *m_subReports.back();
}

Element& addTotal(Band& band, double left, double top, double width, const Aggregate& aggregate,
                  const QString& mask) {
    // Captured by address, so the aggregate must outlive the band that prints it.
    const Aggregate* a = &aggregate;
    return band.addExpression(left, top, width,
                              [a, mask] { return displayformat::formatNumber(a->value(), mask); });
}

} // namespace report
