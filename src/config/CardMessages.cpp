/*
 * Shows the configuration commands' fixed texts through the prompts object; both functions go
 * through Say, so each text appears in a box captioned " ".
 */
#include "config/CardMessages.h"

#include "app/UserPrompts.h"

namespace CardMessages {

void Say(TUserPrompts& prompts, QWidget* owner, const QString& text)
{
    prompts.Message(owner, QStringLiteral(" "), text);
}

void SayAnswered(TUserPrompts& prompts, QWidget* owner, bool answered)
{
    Say(prompts, owner, answered ? Success() : Timeout());
}

} // namespace CardMessages
