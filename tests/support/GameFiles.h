// Every picture and sound the scenes read, as small stand-ins, in a test folder.
#pragma once

#include "support/TestFiles.h"

void WriteStandInGameFiles(const TestFolder& folder);
