#pragma once

// Registers the window base, the widgets and the windows for templates.
void registerWindowComponents();
