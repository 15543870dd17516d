#pragma once
// Where the default project file, Tesslar.sgn, lives: beside the program
// while the program's folder is writable (a build tree, an unpacked copy),
// else in the user's data folder, since an installed program's folder
// cannot be written.
#include <QString>

namespace ProjectLocation {

inline constexpr const char* FileName = "Tesslar.sgn";

// dataHome is $XDG_DATA_HOME, or empty when it is not set; home is the
// user's home folder. The file is executableDir/Tesslar.sgn when
// executableDir is writable, else DATA/lumaxis/Tesslar.sgn with DATA
// dataHome, or home/.local/share when dataHome is empty or not absolute.
QString DefaultProjectFileFor(const QString& executableDir, const QString& dataHome,
                              const QString& home);

// The same for this program and user. With createFolder the data folder
// is made when it is the one chosen and missing, so the file can be
// written there later; a folder that cannot be made is said on stderr.
QString DefaultProjectFile(bool createFolder);

} // namespace ProjectLocation
