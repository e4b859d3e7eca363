#pragma once

#include <QLayout>
#include <QList>

// A layout whose items flow left to right and wrap (arrangeInFlow). Its
// holder asks for the height the lines need at its width (minimum height);
// the layouts above see no height-for-width, so that a scroll area or a
// splitter holding it sizes its contents by their minimum sizes and never
// by their (taller) size hints.
class FlowLayout : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    // The height of the lines at the given width.
    int heightForWidth(int width) const override;
    int spacing() const override { return spacing_; }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QRect> arrange(const QRect& rect) const;

    QList<QLayoutItem*> items_;
    int spacing_;
};
