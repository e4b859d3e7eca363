#include "assignments/LecturerLoadLine.h"

#include "common/ErrorText.h"
#include "common/Sesja.h"
#include "data/CachedDataset.h"
#include "data/DataSource.h"
#include "data/TZEPMainDataModule.h"

#include <QLineEdit>
#include <QShowEvent>
#include <QTimer>

namespace {

const char* const hourFields[] = {"w_g", "c_g", "l_g", "p_g", "l_lk"};

AssignmentHours hoursOf(const std::function<int(int form)>& value)
{
    return {value(0), value(1), value(2), value(3), value(4)};
}

} // namespace

LecturerLoadLine::LecturerLoadLine(QList<QLineEdit*> hoursEdits, std::function<const Sesja*()> sesja, QWidget* parent)
    : QLabel(parent), edits_(std::move(hoursEdits)), sesja_(std::move(sesja))
{
    setObjectName(QStringLiteral("LabelObciazenieProwadzacego"));
    setAlignment(Qt::AlignCenter);
    for (QLineEdit* e : edits_)
        connect(e, &QLineEdit::textChanged, this, &LecturerLoadLine::showLoad);
    if (TZEPMainDataModule::exists()) {
        TZEPMainDataModule& dm = TZEPMainDataModule::instance();
        for (DataSource* source : {&dm.DataSourceOsobaPrzedmiot(), &dm.DataSourcePrzedmiotyWylicz()}) {
            connect(source, &DataSource::reset, this, &LecturerLoadLine::showLoad);
            connect(source, &DataSource::currentChanged, this, &LecturerLoadLine::showLoad);
        }
    }
}

void LecturerLoadLine::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (!event->spontaneous()) {
        // Read again on every showing, once the line has been drawn.
        state_ = Hours::Unread;
        showLoad();
        update();
    }
}

void LecturerLoadLine::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (state_ != Hours::Unread)
        return;
    // Queued: runs once this paint (the whole window's, grid included) is
    // done, before any input waiting behind it, which then waits for the
    // read as it waited before.
    state_ = Hours::Scheduled;
    QMetaObject::invokeMethod(this, &LecturerLoadLine::readScheduled, Qt::QueuedConnection);
}

void LecturerLoadLine::readScheduled()
{
    if (state_ != Hours::Scheduled)
        return; // read meanwhile (a save)
    // Never inside someone else's open transaction (a message box shown in
    // the middle of a save runs the event loop): a failed read there could
    // not be retried. Read once it is over.
    if (TZEPMainDataModule::exists() && TZEPMainDataModule::instance().LOCALZEP().inTransaction()) {
        QTimer::singleShot(50, this, &LecturerLoadLine::readScheduled);
        return;
    }
    reload();
}

void LecturerLoadLine::reload()
{
    state_ = Hours::Read;
    const Sesja* sesja = sesja_ ? sesja_() : nullptr;
    if (sesja && TZEPMainDataModule::exists()) {
        // A failed read leaves the line without figures (reload clears them
        // first); the error is shown once.
        runShowingErrors(this, [&] { load_.reload(*sesja); });
    }
    showLoad();
    Q_EMIT hoursRead();
}

void LecturerLoadLine::showLoad()
{
    clear();
    if (!TZEPMainDataModule::exists())
        return;
    TZEPMainDataModule& dm = TZEPMainDataModule::instance();
    const CachedDataset& assignments = dm.ClientDataSetOsobaPrzedmiot();
    const CachedDataset& courses = dm.ClientDataSetPrzedmiotyWylicz();
    if (!assignments.isActive() || assignments.currentRow() < 0 || !courses.isActive() || courses.currentRow() < 0)
        return;
    const QString name = assignments.value(QStringLiteral("imie")).toString() + u' '
                         + assignments.value(QStringLiteral("nazwisko")).toString();
    if (state_ != Hours::Read) {
        setText(name + QStringLiteral(": …"));
        return;
    }
    const auto person = load_.of(assignments.value(QStringLiteral("idOsoba")));
    if (!person) {
        setText(name);
        return;
    }
    // The saved year hours, with this assignment's saved hours replaced by
    // the typed ones.
    const AssignmentHours saved = hoursOf([&](int form) {
        return assignments.oldValue(QLatin1String(hourFields[form])).toInt();
    });
    const AssignmentHours typed = hoursOf([&](int form) { return edits_.value(form)->text().toInt(); });
    const double hours =
        person->hours - PersonLoad::contribution(courses, saved) + PersonLoad::contribution(courses, typed);
    setText(QStringLiteral("%1: %2 z %3 godz. (%4)")
                .arg(name, PersonLoad::number(hours), PersonLoad::number(person->pensum),
                     PersonLoad::signedNumber(hours - person->pensum)));
}
