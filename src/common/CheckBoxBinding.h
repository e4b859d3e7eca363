#pragma once

#include <QObject>
#include <QPointer>

class DataSource;
class QCheckBox;

// Binds a check box to a numeric field holding 1 when ticked and 0 when not.
class CheckBoxBinding : public QObject {
    Q_OBJECT
public:
    CheckBoxBinding(DataSource& source, const QString& field, QCheckBox* box);

Q_SIGNALS:
    // The tick changed: by the user's click (after the field was stored) or
    // because another row or value is shown.
    void tickChanged(bool byUser);

private:
    void show();

    DataSource& source_;
    QString field_;
    QPointer<QCheckBox> box_;
    bool storing_ = false;
};
