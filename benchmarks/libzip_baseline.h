// What an application without this library would write: a general ZIP library, then Qt's
// JSON parser.
#pragma once

#include "fixtures.h"
#include "floor.h"

#include <QString>

// Opens the package's bytes from memory with libzip, reads pass.json and the chosen
// pass.strings whole (libzip checks their CRCs), and parses the first.
FloorResult libzipFromData(const Package &package);
// The same for the package stored in fileName, which libzip opens and reads itself.
FloorResult libzipFromFile(const QString &fileName, const Package &package);
