#pragma once
// A traffic scenario with every value of the fixed network filled, so that it
// can be written and run.

#include "testdatabase.h"

namespace quarvo::test {

// Creates it as New then Save does and fills the child rows; returns its id
// (0 on failure).
int createFilledScenario(TestDatabase& db, const QString& periods = "1");

} // namespace quarvo::test
