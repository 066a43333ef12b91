#include "db/TerminationSignal.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // As the desktop program does, before any thread starts.
    takeTerminationSignals();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
