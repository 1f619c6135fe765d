#pragma once
// Development or release run.
//
// A run is a development run exactly when the engine's app mode setting says Developing (the --dev switch of
// the executable, or a test that asks for it); the platform kind does not change it, so an editor platform in
// release mode is a release run. Release is the default. Logging and the log file exist only in development
// runs.

enum class AppMode { Developing = 0, Release = 1 };
