#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

// Delivers the events waiting in the loop (posted events, due timers, and
// whatever their handlers post in turn) until a round finds nothing left.
// A test that proves "nothing more happened" calls this, then checks a spy or
// a counter, instead of waiting for an arbitrary time. False when the loop
// was still busy after `maxRounds` rounds.
inline bool processEventsUntilIdle(int maxRounds = 100)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < maxRounds; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents))
            return true;
    }
    return false;
}
