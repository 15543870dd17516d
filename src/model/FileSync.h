#pragma once
// Flushing a written file to its medium, for files a user takes away as
// soon as they are told it is saved (an SD card, a USB stick).
#include <QString>

namespace FileSync {

// Flushes the file's data and then the folder entry that names it, so both
// are on the medium when this returns. False, with "path: system error" in
// *error, when either could not be flushed.
bool FlushToMedium(const QString& path, QString* error);

} // namespace FileSync
