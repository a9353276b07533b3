// The application entry: the application object, the five windows, the message loop and the
// shutdown through the windows' destruction.
#pragma once

#include "gui/Environment.h"

#include <functional>

namespace tarvesk {

// Called once the main window is shown, just before the message loop starts; the program
// passes none (the start-up benchmark and the tests watch the run through it).
using LoopStarting = std::function<void()>;

// The whole program; returns its exit status.
int RunApplication(int& argc, char** argv, const LoopStarting& loopStarting = {});

// The same on an application object that already exists, with the settings folder chosen:
// creates the windows in that environment, runs the loop until the main window is closed or the
// application is asked to end, and destroys them.
int RunWindows(const TEnvironment& environment, const LoopStarting& loopStarting = {});

} // namespace tarvesk
