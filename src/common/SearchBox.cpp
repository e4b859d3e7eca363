/*
 * Turns typed text into a row filter on the dataset behind a grid. A text change passes through
 * the error display into apply(), which installs or removes the filter and then announces it.
 * applied_ keeps the last text whose filtering went through, so that a refused change can be
 * rolled back.
 */
#include "common/SearchBox.h"

#include "common/ErrorText.h"
#include "data/CachedDataset.h"
#include "data/SearchText.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QSplitter>

SearchBox::SearchBox(CachedDataset& dataset, QStringList fields, QWidget* scope)
    : QLineEdit(scope), dataset_(dataset), fields_(std::move(fields))
{
    setPlaceholderText(QStringLiteral("Szukaj…"));
    setClearButtonEnabled(true);
    setToolTip(QStringLiteral("Szukaj (Ctrl+F); Esc czyści"));
    auto* find = new QShortcut(QKeySequence::Find, scope);
    // Anywhere in the window while the box's page is shown (a hidden page's
    // shortcut does not fire).
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        setFocus(Qt::ShortcutFocusReason);
        selectAll();
    });
    connect(this, &QLineEdit::textChanged, this, [this] { textTyped(); });
}

SearchBox* SearchBox::placeAbove(QWidget* grid, CachedDataset& dataset, QStringList fields, QWidget* scope)
{
    auto* box = new SearchBox(dataset, std::move(fields), scope);
    QWidget* parent = grid->parentWidget();
    if (auto* boxLayout = qobject_cast<QBoxLayout*>(parent ? parent->layout() : nullptr)) {
        boxLayout->insertWidget(boxLayout->indexOf(grid), box);
    } else if (auto* splitter = qobject_cast<QSplitter*>(parent)) {
        // The grid's pane becomes a column of the box and the grid, keeping
        // the pane's size.
        auto* pane = new QWidget;
        auto* column = new QVBoxLayout(pane);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        // The sizes are read before the swap and set again after it, so that the other panes keep
        // their share too.
        const QList<int> sizes = splitter->sizes();
        splitter->replaceWidget(splitter->indexOf(grid), pane);
        splitter->setSizes(sizes);
        column->addWidget(box);
        column->addWidget(grid);
        // Leaving the splitter changes the grid's parent, which hides a widget; without this call
        // the pane would show the box alone.
        grid->show();
    } else {
        box->setParent(parent);
    }
    return box;
}

void SearchBox::textTyped()
{
    runShowingErrors(this, [this] {
        try {
            apply();
        } catch (...) {
            // The current row could not be posted (its error is shown): the
            // box goes back to the text that filters the grid.
            const QSignalBlocker quiet(this);
            // With signals blocked, setText() does not lead back into textTyped(), so putting the
            // old text back starts no second filtering.
            setText(applied_);
            throw;
        }
    });
}

void SearchBox::apply()
{
    // Blanks around the text do not count, so a text of blanks alone lifts the filter.
    const QString needle = searchFolded(text().trimmed());
    if (needle.isEmpty()) {
        release();
        applied_ = text();
        Q_EMIT filtered();
        return;
    }
    // The filter holds its own copies of the needle and the field names and does not refer to the
    // box. One matching field is enough to keep a row.
    dataset_.setRowFilter([needle, fields = fields_](const CachedDataset::RowValues& valueOf) {
        for (const QString& f : fields) {
            if (searchFolded(valueOf(f).toString()).contains(needle))
                return true;
        }
        return false;
    });
    applied_ = text();
    Q_EMIT filtered();
}

void SearchBox::release()
{
    if (dataset_.hasRowFilter())
        dataset_.setRowFilter({});
}

void SearchBox::keyPressEvent(QKeyEvent* event)
{
    // Escape is taken only while there is text; clear() then emits textChanged, which lifts the
    // filter through apply(). On an empty box the key goes to the base class.
    if (event->key() == Qt::Key_Escape && !text().isEmpty()) {
        clear();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
