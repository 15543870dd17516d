#pragma once
// The project as JSON, keyed by the model's field names: what
// `lumaxis dump` prints and `lumaxis build` reads back.
#include <QJsonObject>
#include <optional>

class QIODevice;
class TSGNPanel;
class TSGNPanels;
class TSGNSendMsg;

namespace ProjectJson {

// Full adds what the short form leaves out so that nothing is lost: the
// stored BMP and packed planes of pictures (base64) and the reserved bytes
// of the play-property record.
enum class Detail
{
    Short,
    Full
};

QJsonObject ItemJson(const TSGNSendMsg& item, Detail detail);
// The panel with its items.
QJsonObject PanelJson(const TSGNPanel& panel, Detail detail);
// The whole project as one object tree.
QJsonObject ProjectObject(const TSGNPanels& project, Detail detail);

// Writes the project as indented JSON, the same text as
// QJsonDocument(ProjectObject(...)).toJson(QJsonDocument::Indented), but
// converting one item at a time, so the JSON is never held whole. False
// when out refused a write.
bool Write(const TSGNPanels& project, Detail detail, QIODevice& out);

// The same text for a project file image, read one item at a time
// (TSGNPanels::ReadStored), so that neither the project nor its JSON is
// ever held whole. Nothing is written and the reason ("at byte N: expected
// ...") is returned when the image does not read; *written is false when
// out refused a write.
std::optional<QString> WriteStored(const QByteArray& fileImage, Detail detail, QIODevice& out,
                                   bool* written);

} // namespace ProjectJson
