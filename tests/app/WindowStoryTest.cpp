// A user composes a zoned panel's program in the window from start to close:
// every kind of item into a chosen zone, a move, a drag, a delete after the
// question, the free pages following; the project file then holds exactly
// that, as `lumaxis dump` reads it.
#include "app/MainFrm.h"
#include "items/SGNSendMsg.h"
#include "model/ProjectFile.h"
#include "model/SGNPanel.h"
#include "model/SGNPanels.h"
#include "support/CardPorts.h"
#include "support/ProgramRun.h"
#include "support/ScriptedPrompts.h"
#include "support/WindowWatch.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

QTreeWidgetItem* Find(QTreeWidget* tree, const QString& caption)
{
    const QList<QTreeWidgetItem*> found =
        tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

TEST(WindowStory, AZonedProgramComposedInTheWindowIsWhatTheFileHolds)
{
    QTemporaryDir dir;
    ListedPorts noPorts{QString()};
    const QString file = dir.filePath(QStringLiteral("Tesslar.sgn"));
    {
        // A 128 x 32 sign whose card holds two zones side by side.
        TSGNPanels project;
        TSGNPanel* panel = project.AddPanel();
        panel->Name = QStringLiteral("PANEL1");
        panel->HardwareParams[0] = 16;
        panel->HardwareParams[1] = 4;
        panel->HardwareParams[2] = 1;
        panel->Zones.Clear();
        panel->Zones.LayoutType = 1;
        panel->Zones.AddZone(0, 0, 48, 32);
        panel->Zones.AddZone(48, 0, 128, 32);
        ASSERT_FALSE(ProjectFile::Save(file, project));
    }
    TScriptedPrompts prompts;
    auto form = std::make_unique<TMainForm>(file, &prompts);
    form->show();
    ASSERT_TRUE(PumpUntil([&] { return form->isEnabled(); }, 10000));
    QTreeWidget* tree = form->TntTreeView1;
    QWidget* view = tree->viewport();
    const auto at = [&](const char* caption) {
        QTreeWidgetItem* node = Find(tree, QString::fromUtf8(caption));
        EXPECT_TRUE(node) << caption;
        return node ? tree->visualItemRect(node).center() : QPoint();
    };
    const auto press = [&](QAction* button) {
        QTest::mouseClick(form->ToolBar1->widgetForAction(button), Qt::LeftButton);
    };
    // Screenshots of the window for each kind shown, when asked for.
    const QString shots = qEnvironmentVariable("LUMAXIS_SCREENSHOT_DIR");
    const auto shoot = [&](const QString& name) {
        if (!shots.isEmpty())
            form->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
    };

    // Every kind into zone 2: the first add goes to the zone node chosen,
    // the next ones to the zone of the item just added.
    QTest::mouseClick(view, Qt::LeftButton, {}, at("分区:2"));
    for (QAction* add : {form->TextButton, form->RtfButton, form->ImageButton, form->ClockButton,
                         form->CountButton, form->TempeButton})
        press(add);
    EXPECT_EQ(Outline(tree),
              (QStringList{"PANEL1", "  分区:1", "  分区:2", "    Text", "    Welcome!",
                           "    Image", "    Timer", "    COUNTER", "    Temperature"}));
    // Six items take at least six of the 80 pages.
    ASSERT_TRUE(form->StatusPanel->text().startsWith(QLatin1String("FreeSpace:")));
    EXPECT_LE(form->StatusPanel->text().mid(10).toInt(), 74);

    for (const char* kind : {"Text", "Welcome!", "Image", "Timer", "COUNTER", "Temperature"}) {
        QTest::mouseClick(view, Qt::LeftButton, {}, at(kind));
        shoot(QStringLiteral("item-%1").arg(QString::fromUtf8(kind).remove('!')));
    }

    // Move "Temperature" up with the popup.
    QTest::mouseClick(view, Qt::RightButton, {}, at("Temperature"));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at("Temperature"),
                           view->mapToGlobal(at("Temperature")));
    QApplication::sendEvent(view, &menu);
    ASSERT_TRUE(form->PopupMenu1->isVisible());
    QTest::mouseClick(form->PopupMenu1, Qt::LeftButton, {},
                      form->PopupMenu1->actionGeometry(form->Moveup1).center());

    // Drag "Text" onto zone 1.
    QTest::mouseClick(view, Qt::LeftButton, {}, at("Text"));
    std::unique_ptr<QMimeData> data(form->TntTreeView1->NodeDragData());
    ASSERT_TRUE(data);
    QDragEnterEvent enter(at("Text"), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view, &enter);
    QDragMoveEvent move(at("分区:1"), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    QDropEvent drop(QPointF(at("分区:1")), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view, &drop);

    // Delete "Image" after the question.
    QTest::mouseClick(view, Qt::LeftButton, {}, at("Image"));
    const QString before = form->StatusPanel->text();
    prompts.ConfirmAnswers << true;
    press(form->DelButton);
    ASSERT_EQ(prompts.Questions.size(), 1u);
    EXPECT_EQ(prompts.Questions[0].Text, QStringLiteral("是否执行删除?"));
    EXPECT_EQ(form->StatusPanel->text(),
              QStringLiteral("FreeSpace:%1").arg(before.mid(10).toInt() + 1));
    EXPECT_EQ(Outline(tree),
              (QStringList{"PANEL1", "  分区:1", "    Text", "  分区:2", "    Welcome!",
                           "    Timer", "    Temperature", "    COUNTER"}));
    shoot(QStringLiteral("after-delete"));

    form->close();
    form.reset();
    const ProgramRun dump = RunLumaxis({QStringLiteral("dump"), file});
    ASSERT_EQ(dump.ExitCode, 0) << dump.Err.toStdString();
    const QJsonArray items = QJsonDocument::fromJson(dump.Out.toUtf8())
                                 .object()[QStringLiteral("Panels")]
                                 .toArray()[0]
                                 .toObject()[QStringLiteral("Items")]
                                 .toArray();
    QStringList stored;
    for (const QJsonValue& item : items) {
        const QJsonObject o = item.toObject();
        stored << QStringLiteral("%1:%2:%3")
                      .arg(o[QStringLiteral("KindCode")].toInt(), 0, 16)
                      .arg(o[QStringLiteral("Name")].toString())
                      .arg(o[QStringLiteral("Params")][QStringLiteral("Zone")].toInt());
    }
    EXPECT_EQ(stored, (QStringList{"8001:Text:1", "8002:Welcome!:2", "8004:Timer:2",
                                   "8006:Temperature:2", "8007:COUNTER:2"}));
}

} // namespace
