#pragma once
// What the configuration dialog tests share: a panel of a project whose
// port is a virtual card on a pseudo-terminal (or no card at all), the
// message boxes recorded instead of shown, and the core's notices caught.
#include "app/UserPrompts.h"
#include "items/SGNSendMsg.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "serial/UiHooks.h"
#include "support/CardPorts.h"
#include "vcard/VirtualCard.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

class TRecordingPrompts : public TUserPrompts
{
public:
    QString OpenFileName(QWidget*, const QString&) override { return QString(); }
    QString SaveFileName(QWidget*, const QString&) override { return QString(); }
    void Message(QWidget*, const QString& caption, const QString& text, Icon) override
    {
        Captions << caption;
        Messages << text;
    }
    bool Confirm(QWidget*, const QString&, const QString&) override { return true; }
    bool AskYesNo(QWidget*, const QString&, const QString& text) override
    {
        Questions << text;
        return Yes;
    }

    QStringList Captions;
    QStringList Messages;
    QStringList Questions;
    bool Yes = false;
};

class ConfigCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiHooks::SetPump([] { QCoreApplication::processEvents(); });
        UiHooks::SetNotifier([this](const QString& text) { Notices << text; });
        project.PortNumber = 1;
        panel = project.AddPanel();
    }
    void TearDown() override
    {
        panel->CloseLink();
        UiHooks::SetPump(nullptr);
        UiHooks::SetNotifier(nullptr);
    }
    // Starts the card with that state and lists it as COM1.
    void StartCard(const VirtualCardState& state = {}, const VirtualCardOptions& options = {})
    {
        card.SetState(state);
        card.SetOptions(options);
        ASSERT_TRUE(card.Start()) << card.Error();
        listed.emplace(PortEntry(1, card));
    }
    // No port is listed at all: the card is absent.
    void NoCard() { listed.emplace(QString()); }
    // Lets the card fall silent from now on.
    void Silence()
    {
        VirtualCardOptions options = card.Options();
        options.Silent = true;
        card.SetOptions(options);
    }
    // The panel as the card describes it (size, colours, zones, version).
    void ReadCardIntoPanel()
    {
        ASSERT_TRUE(panel->OpenLink());
        ASSERT_TRUE(panel->ReadVersion());
        ASSERT_TRUE(panel->ReadHardwareParams());
        ASSERT_TRUE(panel->ReadZoneLayout());
        panel->CloseLink();
    }

    VirtualCard card;
    std::optional<ListedPorts> listed;
    TSGNPanels project;
    TSGNPanel* panel = nullptr;
    TRecordingPrompts prompts;
    QStringList Notices;
};
