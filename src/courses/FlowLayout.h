/*
 * Measures and places its items through the same arrange() call, so heightForWidth and setGeometry
 * agree on where the lines break.
 */
#pragma once

#include <QLayout>
#include <QList>

// A layout whose items flow left to right and wrap (arrangeInFlow).
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    // The caller takes over the returned item and must delete it; the destructor empties the list
    // this way.
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    int spacing() const override { return spacing_; }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    // Also sets the parent widget's minimum height to what this width needs.
    void setGeometry(const QRect& rect) override;

private:
    QList<QRect> arrange(const QRect& rect) const;

    QList<QLayoutItem*> items_;
    int spacing_;
};
