#include "app/ProjectTreeView.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {

// Carries the mark of the tree a node was dragged from.
const QString kNodeFormat = QStringLiteral("application/x-lumaxis-tree-node");

} // namespace

TProjectTreeView::TProjectTreeView(QWidget* parent)
    : QTreeWidget(parent), mark_(QByteArray::number(QCoreApplication::applicationPid()) + ':' +
                                 QByteArray::number(reinterpret_cast<quintptr>(this)))
{
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
}

QMimeData* TProjectTreeView::NodeDragData() const
{
    const QModelIndexList rows = selectedIndexes();
    if (rows.isEmpty())
        return nullptr;
    QMimeData* data = model()->mimeData(rows);
    if (data)
        data->setData(kNodeFormat, mark_);
    return data;
}

void TProjectTreeView::startDrag(Qt::DropActions)
{
    if (!CanDragSelection || !CanDragSelection())
        return;
    QMimeData* data = NodeDragData();
    if (!data)
        return;
    // The view's own drag would delete the dragged rows after a move; the
    // tree commands move the node themselves, so the drag only carries the
    // gesture and its outcome is ignored.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(currentItem() ? currentItem()->icon(0).pixmap(16, 16) : QPixmap());
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool TProjectTreeView::AcceptsDrag(const QDropEvent* event) const
{
    // Only nodes dragged from this very tree, and only item nodes.
    return event->mimeData() && event->mimeData()->data(kNodeFormat) == mark_ &&
           CanDragSelection && CanDragSelection();
}

void TProjectTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!AcceptsDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TProjectTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!AcceptsDrag(event)) {
        event->ignore();
        return;
    }
    // Let the view scroll near its edges and draw where the node goes.
    QTreeWidget::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void TProjectTreeView::dropEvent(QDropEvent* event)
{
    if (!AcceptsDrag(event)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The base class hides its drop indicator only when it handles the drop
    // itself.
    setState(QAbstractItemView::NoState);
    viewport()->update();
    Q_EMIT NodeDropped(itemAt(event->position().toPoint()));
}

void TProjectTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // Selecting the node shows it, as a click would; the popup menu
        // follows with the context-menu event.
        if (QTreeWidgetItem* node = itemAt(event->position().toPoint()))
            setCurrentItem(node);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}
