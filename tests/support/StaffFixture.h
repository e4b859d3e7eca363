#pragma once

#include "StaffTesting.h"

#include "common/Sesja.h"
#include "data/TZEPMainDataModule.h"
#include "support/Fixtures.h"
#include "support/ScopedMessageBoxes.h"
#include "support/ScratchDatabase.h"

#include <QWidget>

#include <memory>

// What the staff and the lecturers suites start each test with: a scratch database holding
// the small faculty and staffFixture(), the data module on it, recording
// message boxes and the session of user "ala" (faculty 1, winter 2026).
class StaffFixture {
protected:
    void setUpFixture()
    {
        db_ = std::make_unique<ScratchDatabase>(smallFacultyFixture() + staffFixture());
        dm_ = std::make_unique<TZEPMainDataModule>(db_->settings());
        boxes_ = std::make_unique<ScopedMessageBoxes>();
    }
    // Windows on the data module are closed first by the suite itself.
    void tearDownFixture()
    {
        dm_.reset();
        db_.reset();
        boxes_.reset();
    }

    template <typename T> static T* find(QWidget* in, const char* name)
    {
        T* w = in->findChild<T*>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

    std::unique_ptr<ScratchDatabase> db_;
    std::unique_ptr<TZEPMainDataModule> dm_;
    std::unique_ptr<ScopedMessageBoxes> boxes_;
    Sesja sesja_{User(QStringLiteral("ala"), 1, 1, 1, 0, 1), 2026, 0};
};
