#pragma once

#include <QString>

class CachedDataset;
class TZEPMainDataModule;

// The courses of faculty 1 in 2026 (winter unless `semestr` is 1), opened
// in the data module's course dataset, as the courses page opens them.
CachedDataset& openCourses(TZEPMainDataModule& dm, int semestr = 0);

// Fills the current (inserted) row with a valid winter 2026 course of
// faculty 1, department 2: 15 tutorial hours in 2 groups, every
// coefficient 1.
void fillNewCourse(CachedDataset& course, const QString& nazwa);
