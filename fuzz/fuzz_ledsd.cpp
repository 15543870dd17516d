// SD/USB export files (led.sd) as the virtual card loads them: 2048-byte
// records, each a request packet, fed to the card's command handling; then
// the program it holds written out as page files, which must stay in
// proportion to the file read.
#include "FuzzSupport.h"
#include "vcard/VirtualCard.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sd = FuzzSupport::ScratchPath(QStringLiteral("led.sd"));
    const QString out = FuzzSupport::ScratchPath(QStringLiteral("program"));
    if (!FuzzSupport::WriteFile(sd, FuzzSupport::Bytes(data, size)))
        return 0;
    VirtualCard card;
    std::string why;
    card.LoadExportFile(sd.toStdString(), &why);
    if (card.Program().Pages.empty())
        return 0;
    if (!card.WriteProgram(out.toStdString(), &why))
        std::abort(); // the scratch directory is always writable
    qint64 written = 0;
    for (const QFileInfo& file : QDir(out).entryInfoList(QDir::Files))
        written += file.size();
    QDir(out).removeRecursively();
    // A record of 2048 bytes adds at most one page: its description, its
    // character codes and a picture of at most 64 KB of planes.
    if (written > 16 * static_cast<qint64>(size) + 65536)
        std::abort();
    return 0;
}
