#pragma once

// Registers the hero windows, the roster entry and the model drag for templates, and adds their
// child paths to UIWindow::childPaths.
void registerRosterWindows();
