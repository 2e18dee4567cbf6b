#pragma once

// Registers the window base, the widgets and the windows for templates. Register a window
// with registerWindow<T>() (ui/WindowOpeners.h): that also lets `--screenshot --window NAME`
// open it by name.
void registerWindowComponents();
