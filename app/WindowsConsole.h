#pragma once

// The Windows game is a windowed program, which gets no console: started from one (cmd,
// PowerShell), its --help, --version and error lines would go nowhere. This sends the streams
// that lead nowhere to the console it was started from, if any; redirected streams stay as they are.
void WriteToStartingConsole();
