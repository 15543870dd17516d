#pragma once
// Programs written as JSON: the keys `lumaxis dump` prints, every one
// optional (a left-out field keeps the value a new object of its kind
// has), plus conveniences for people writing them by hand: item kinds by
// name, ISO dates and times, pictures and rich text from files, rich text
// from plain text with a font, size and colour.
#include <QByteArray>
#include <QString>
#include <optional>

class TSGNPanels;

namespace ProgramJson {

// Builds the project the program describes and puts it in place of
// project's content. File names in the program (PictureFile, RtfFile) are
// taken relative to baseDir. On failure the project is unchanged and the
// reason names where: "line 3, column 7: ..." for JSON that does not parse,
// "Panels[0].Items[2].Speed: 16 is outside 0..15" for a value that does not
// fit, or the file that could not be read and the system's reason.
std::optional<QString> Read(const QByteArray& json, const QString& baseDir, TSGNPanels& project);

// Reads the program in the file at path (relative names resolve against
// its folder); the reason on failure starts with path.
std::optional<QString> Load(const QString& path, TSGNPanels& project);

// A program when path ends in ".json" (any case), else a project file.
std::optional<QString> LoadProjectOrProgram(const QString& path, TSGNPanels& project);

} // namespace ProgramJson
