#pragma once

#include <functional>

// SIGINT and SIGTERM (a logout, a shutdown, kill) for a program that ends on its own terms. Left
// to the Firebird client, they shut every connection of the process down under the program (its
// next statement fails, the last commit is lost) and can leave it hanging in the engine.

// Called first thing in main, before any other thread starts: the two signals are blocked in every
// thread and taken by one waiting thread, so that no library's handler sees them. They go to the
// handler set below; with none set the process ends at once, as it would by default.
void takeTerminationSignals();

// What a termination signal does. `handler` runs on the waiting thread, so it only hands the
// request over (a queued call). An empty one puts the default back.
void setTerminationHandler(std::function<void()> handler);
