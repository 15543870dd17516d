#pragma once
// The project tree's widget: a tree of nodes that are dragged only within
// itself (the drop is handed to the tree commands, which move the item in
// the model and the tree together) and whose right button selects the node
// under the mouse before the popup menu opens.
#include <QByteArray>
#include <QTreeWidget>

#include <functional>

class QMimeData;

class TProjectTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TProjectTreeView(QWidget* parent = nullptr);

    // Whether the selected node may be dragged now; empty refuses every drag.
    std::function<bool()> CanDragSelection;

    // What a drag of the selected node carries (owned by the caller), or
    // empty with nothing selected. Drops are taken only when they carry the
    // mark this tree gives its own drags.
    QMimeData* NodeDragData() const;

Q_SIGNALS:
    // A node of this tree was dropped on target (a node of this tree, or
    // empty for the blank area below the nodes).
    void NodeDropped(QTreeWidgetItem* target);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool AcceptsDrag(const QDropEvent* event) const;

    // The mark of this tree's drags: process and tree.
    const QByteArray mark_;
};
