#pragma once
// Registers with the main window every window of the other subsystems that this build has.
// Called once by the program entry before the main window is created.
void registerDQRunWindows();
