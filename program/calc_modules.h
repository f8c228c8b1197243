// The calculation modules' command handlers, installed in the main frame's
// dispatch: the program at start-up, and the tests that run its commands.
#pragma once

void RegisterCalculationModules();
