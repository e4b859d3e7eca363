/*
 * Sizes a grid's columns to their titles and first rows, then lets one column, the name column,
 * fill what is left of the viewport. fit() measures everything; giveSpareWidthToName() recomputes
 * only the name column and also runs when the viewport or another column changes width. adjusting_
 * marks the widths set here, so that they are not taken for the user's.
 */
#include "common/GridColumnFit.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace {
// The rows measured: about one screen of a tall grid.
constexpr int firstScreenRows = 40;
// Room beside the widest text, so that no text touches the column's edges.
constexpr int padding = 6;
} // namespace

// The view needs its model by now: the model's signals are connected only here, so one set later
// would not cause a new fit.
GridColumnFit::GridColumnFit(QTableView* view, int nameColumn)
    : QObject(view), view_(view), viewport_(view->viewport()), nameColumn_(nameColumn)
{
    view_->viewport()->installEventFilter(this);
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        // Once the user has sized the name column it keeps that width until the next fit(); sizing
        // another column changes the spare width instead.
        if (!adjusting_ && section == nameColumn_)
            nameSizedByUser_ = true;
        else if (!adjusting_)
            giveSpareWidthToName();
    });
    const auto refit = [this] {
        if (!fittedWithRows_)
            fit();
    };
    if (QAbstractItemModel* model = view_->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, refit);
        connect(model, &QAbstractItemModel::rowsInserted, this, refit);
    }
    fit();
}

int GridColumnFit::neededWidth(const QTableView* view, int column)
{
    const QAbstractItemModel* model = view->model();
    int width = view->horizontalHeader()->sectionSizeHint(column);
    const int rows = std::min(model->rowCount(), firstScreenRows);
    // A plain text drawn by the standard delegate in the grid's own font is
    // as wide wherever it stands: each such text is measured once.
    QHash<std::pair<QString, int>, int> plainWidths;
    for (int r = 0; r < rows; ++r) {
        const QModelIndex index = model->index(r, column);
        const QVariant display = index.data(Qt::DisplayRole);
        const QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
        // The type must match exactly, since a derived delegate may paint wider. A size hint,
        // font, icon or check box of the cell's own also changes the width, so such cells are
        // measured one by one.
        const bool plain = display.typeId() == QMetaType::QString && delegate
                           && typeid(*delegate) == typeid(QStyledItemDelegate)
                           && !index.data(Qt::SizeHintRole).isValid() && !index.data(Qt::FontRole).isValid()
                           && !index.data(Qt::DecorationRole).isValid() && !index.data(Qt::CheckStateRole).isValid();
        if (!plain) {
            width = std::max(width, view->sizeHintForIndex(index).width());
            continue;
        }
        const std::pair key(display.toString(), index.data(Qt::TextAlignmentRole).toInt());
        auto it = plainWidths.find(key);
        if (it == plainWidths.end())
            it = plainWidths.insert(key, view->sizeHintForIndex(index).width());
        width = std::max(width, *it);
    }
    // With a widest entry of 80 this gives 86, or 87 when a grid line takes one more pixel.
    return width + padding + (view->showGrid() ? 1 : 0);
}

void GridColumnFit::fit()
{
    if (!view_ || !view_->model())
        return;
    const QScopedValueRollback guard(adjusting_, true);
    const int columns = view_->model()->columnCount();
    for (int c = 0; c < columns; ++c) {
        const int width = neededWidth(view_, c);
        if (c == nameColumn_)
            nameNeeded_ = width;
        view_->setColumnWidth(c, width);
    }
    // A fit over an empty model saw only the titles, so the next reset or insertion fits again.
    // After a fit with rows, later resets leave the widths alone, including those the user set.
    fittedWithRows_ = view_->model()->rowCount() > 0;
    nameSizedByUser_ = false;
    adjusting_ = false;
    giveSpareWidthToName();
}

void GridColumnFit::giveSpareWidthToName()
{
    if (!view_ || !view_->model() || nameSizedByUser_ || nameColumn_ < 0 ||
        nameColumn_ >= view_->model()->columnCount())
        return;
    const QHeaderView* header = view_->horizontalHeader();
    int others = 0;
    for (int c = 0; c < header->count(); ++c) {
        if (c != nameColumn_ && !header->isSectionHidden(c))
            others += header->sectionSize(c);
    }
    // With a viewport of 600 and other columns of 350, a name needing 180 gets 250. If the others
    // take 500, only 100 is left, so it keeps 180 and the grid becomes wider than its viewport.
    const int width = std::max(nameNeeded_, view_->viewport()->width() - others);
    if (header->sectionSize(nameColumn_) != width) {
        const QScopedValueRollback guard(adjusting_, true);
        view_->setColumnWidth(nameColumn_, width);
    }
}

bool GridColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    // While the grid is destroyed its viewport still sends events through
    // this filter: nothing of the grid is touched unless it is a resize.
    if (event->type() == QEvent::Resize && watched == viewport_ && view_)
        giveSpareWidthToName();
    return QObject::eventFilter(watched, event);
}
