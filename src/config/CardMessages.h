#pragma once
// The fixed texts the configuration commands tell the user, and the message
// box they are shown in (an OK box captioned with one space).
#include <QString>

class QWidget;
class TUserPrompts;

namespace CardMessages {

inline QString CannotConnect()
{
    return QStringLiteral("Cannot connect control card");
}
inline QString Timeout()
{
    return QStringLiteral("Timeout.");
}
inline QString Success()
{
    return QStringLiteral("Send msg success");
}

// Shows text in a message box with an OK button and the caption " ".
void Say(TUserPrompts& prompts, QWidget* owner, const QString& text);
// "Send msg success" when answered, else "Timeout.".
void SayAnswered(TUserPrompts& prompts, QWidget* owner, bool answered);

} // namespace CardMessages
