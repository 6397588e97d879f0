/*
 * Reopens on the parent's console the standard streams that had no handle.
 */
#include "app/WindowsConsole.h"

#include <cstdio>

#include <windows.h>

void WriteToStartingConsole() {
  const bool outputLost = GetStdHandle(STD_OUTPUT_HANDLE) == nullptr;
  const bool errorsLost = GetStdHandle(STD_ERROR_HANDLE) == nullptr;
  // Nothing changes when both handles exist or attaching fails.
  if (!(outputLost || errorsLost) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (outputLost) std::freopen("CONOUT$", "w", stdout);
  if (errorsLost) std::freopen("CONOUT$", "w", stderr);
}
