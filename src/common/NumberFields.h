#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DataSource;
class FieldConventions;
class QLineEdit;
class QWidget;

// How a window treats number edits whose text is no number of their field:
// while the user types, the edit only turns red (no message at every key);
// leaving it shows one message that names the field by its caption; a save
// asks check() first, which names every such field in one message.
class NumberFields : public QObject {
    Q_OBJECT
public:
    // What is wrong with a text (empty: nothing).
    using Problem = std::function<QString(const QString& text)>;

    NumberFields(FieldConventions& conventions, QWidget* window);

    // Watches edit; caption names it in messages (empty: captionOf(edit)).
    void add(QLineEdit* edit, const QString& caption, Problem problem);
    // The problem of a dataset field's conversion from text; an integer
    // field takes digits only.
    static Problem fieldProblem(DataSource& source, const QString& field);
    // What is wrong with a text for a whole number of hours, students or
    // groups: anything but digits ("1,5", "2.5", "-1"); empty is no problem.
    static QString wholeNumberProblem(const QString& text);
    // The caption of the label whose buddy is w, with the title of the group
    // box holding that label in front ("Wykłady – LG"); w's object name when
    // no label names it. Only a box holding the label directly counts.
    static QString captionOf(const QWidget* w);

    // True when every watched, enabled edit holds a number; otherwise shows
    // one message naming the fields, marks them red and returns false.
    bool check();
    // Whether an edit is red for holding no number.
    bool isMarked(const QLineEdit* edit) const;

private:
    struct Watched {
        QPointer<QLineEdit> edit;
        QString caption;
        Problem problem;
        bool marked = false;
        bool reportPending = false;
    };
    static QString line(const QString& caption, const QString& problem);
    void follow(Watched& w);
    void leave(Watched& w);

    FieldConventions& conventions_;
    QWidget* window_;
    std::vector<std::unique_ptr<Watched>> watched_;
};
