#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class DataSource;
class QLineEdit;

// Binds a line edit to one field of a data source's current row: the edit
// follows the row; typing puts the dataset into edit mode and stores the
// value; a text that is not a value of the field is reported when the user
// leaves the edit.
class EditBinding : public QObject {
    Q_OBJECT
public:
    EditBinding(DataSource& source, const QString& field, QLineEdit* edit);

    QString field() const { return field_; }
    void setErrorHandler(std::function<void(const QString&)> handler) { onError_ = std::move(handler); }
    // Stores the edit's text now (as leaving it would).
    bool updateRecord();
    // Shows the field read-only and never stores the edit's text: for values
    // the window computes and writes into the field itself.
    void setDisplayOnly(bool on);

private:
    void show();
    bool store(bool report);

    DataSource& source_;
    QString field_;
    QPointer<QLineEdit> edit_;
    bool storing_ = false;
    bool displayOnly_ = false;
    bool unstored_ = false;      // the edit holds a text that is no value of the field
    QVariant valueWhenRefused_;  // the field's value when that text was refused
    bool typing_ = false;        // the user has typed since the edit last showed or stored the field
    QVariant valueBeforeTyping_; // the field's value then: what a refused text leaves in the row
    std::function<void(const QString&)> onError_;
};
