#pragma once
// What the fuzz targets share: the Qt application they draw and read
// pictures under, and scratch files on a memory file system for the parsers
// that read a file by name.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace FuzzSupport {

// Makes the one QGuiApplication (offscreen platform) on first use.
void StartGuiApplication();

// A file name under a scratch directory of this process, unique per tag;
// the directory goes when the process ends.
QString ScratchPath(const QString& tag);

// Writes bytes to path; false when it could not be written.
bool WriteFile(const QString& path, const QByteArray& bytes);

inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace FuzzSupport
