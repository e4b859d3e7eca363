/*
 * Describes the course list to a table view: which dataset fields appear under which captions, and
 * how a few of them look. The constructor builds the general columns and then a group of three for
 * each form of classes. The overrides answer a few roles themselves and leave the rest to the base
 * model. Styling goes by field name, not column number, so it survives a change in column order.
 */
#include "courses/CoursesGridModel.h"

#include <QBrush>
#include <QColor>

CoursesGridModel::CoursesGridModel(DataSource& source, QObject* parent) : DatasetTableModel(source, parent)
{
    // Field names grow from the prefix: "lk" gives lk_liczbaGodzin, lk_g and wsp_lk. The first
    // title comes in whole, while the other two are built around the label.
    const auto hours = [](const QString& prefix, const QString& label, const QString& hoursTitle) {
        return QList<GridColumn>{{prefix + QStringLiteral("_liczbaGodzin"), hoursTitle, 0},
                                 {prefix + QStringLiteral("_g"), QStringLiteral("(%1) godz. wypr.").arg(label), 0},
                                 {QStringLiteral("wsp_") + prefix, QStringLiteral("(%1) Wspł.").arg(label), 0}};
    };
    QList<GridColumn> columns = {
        {QStringLiteral("nazwa"), QStringLiteral("Nazwa przedmiotu"), 300},
        {QStringLiteral("kod"), QStringLiteral("Kod"), 55},
        {QStringLiteral("skrot"), QStringLiteral("Wydział"), 58},
        {QStringLiteral("semestr"), QStringLiteral("Sem."), 30},
        {QStringLiteral("liczbaStudentow"), QStringLiteral("Liczba studentów"), 0},
        {QStringLiteral("rodzaj"), QStringLiteral("Rodzaj stud."), 0},
    };
    // Six general columns and five groups of three make 21, shown in the order they are added
    // here.
    columns << hours(QStringLiteral("w"), QStringLiteral("W"), QStringLiteral("(W) l. godzin"))
            << hours(QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("(C) l. godzin"))
            << hours(QStringLiteral("l"), QStringLiteral("L"), QStringLiteral("(L) l. godzin"))
            << hours(QStringLiteral("p"), QStringLiteral("P"), QStringLiteral("(P) l. godzin"))
            << hours(QStringLiteral("lk"), QStringLiteral("LK"), QStringLiteral("(LK)  l. godzin"));
    setColumns(columns);
}

// Asked by both data() and headerData(), so that a header is aligned like the cells under it.
bool CoursesGridModel::isCentred(int column) const
{
    const QString field = fieldAt(column);
    return field == QLatin1String("semestr") || field == QLatin1String("rodzaj");
}

QVariant CoursesGridModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::TextAlignmentRole && isCentred(index.column()))
        return QVariant(Qt::AlignCenter);
    return DatasetTableModel::data(index, role);
}

QVariant CoursesGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // In the vertical header a section is a row, so it must not be looked up as a column with
    // fieldAt().
    if (orientation == Qt::Horizontal) {
        if (role == Qt::BackgroundRole && fieldAt(section) == QLatin1String("nazwa"))
            return QBrush(QColor(0, 255, 0)); // lime
        if (role == Qt::TextAlignmentRole && isCentred(section))
            return QVariant(Qt::AlignCenter);
    }
    return DatasetTableModel::headerData(section, orientation, role);
}

// Clears just the editable bit and keeps whatever other flags the base model sets.
Qt::ItemFlags CoursesGridModel::flags(const QModelIndex& index) const
{
    // The grid only lists; courses are edited in the detail panel.
    return DatasetTableModel::flags(index) & ~Qt::ItemIsEditable;
}
