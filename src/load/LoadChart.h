#pragma once

#include "load/LoadChartLayout.h"

#include <QWidget>

#include <memory>

class QPainter;

// The bars of the load overview, painted from a LoadChartLayout; only the
// rows in view are painted. A click on a person's row reports the person.
class LoadChart : public QWidget {
    Q_OBJECT
public:
    explicit LoadChart(QWidget* parent = nullptr);
    ~LoadChart() override;

    void setPersons(QList<LoadPerson> persons);
    void setOrder(LoadOrder order);
    void setSearch(const QString& text);
    // Clicks report persons only when the staff page can show them.
    void setClickable(bool clickable);

    const LoadChartLayout& layout() const { return *layout_; }
    const QList<LoadPerson>& persons() const { return persons_; }

    // Paints the rows [first, last) of a layout, shifted up by `offset`,
    // with the scale's axis at the top when `withAxis`.
    static void paint(QPainter& painter, const LoadChartLayout& layout, int first, int last, qreal offset,
                      bool withAxis);

    QSize sizeHint() const override;

Q_SIGNALS:
    void personClicked(qlonglong idOsoba);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout();

    QList<LoadPerson> persons_;
    LoadOrder order_ = LoadOrder::Difference;
    QString search_;
    bool clickable_ = true;
    std::unique_ptr<LoadChartLayout> layout_;
};
