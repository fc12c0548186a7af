#include "ui/widgets/SideBySideSplit.h"

#include "res/ResizeAnchors.h"

#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace korvex {
namespace {

// The narrowest control of a side, as laid out now.
int Narrowest(const std::vector<QWidget*>& side)
{
    int narrowest = QWIDGETSIZE_MAX;
    for (const QWidget* control : side)
        narrowest = std::min(narrowest, control->width());
    return narrowest;
}

} // namespace

SideBySideSplit::SideBySideSplit(res::ResizeAnchors& anchors, QRect gap, std::vector<QWidget*> left,
                                 std::vector<QWidget*> right, int leastLeft, int leastRight)
    : QWidget(left.front()->parentWidget()), anchors_(anchors), left_(std::move(left)), right_(std::move(right)),
      // Measured at the template's size, the window's smallest.
      lowest_(std::min(0, leastLeft - Narrowest(left_))), highest_(std::max(0, Narrowest(right_) - leastRight))
{
    setCursor(Qt::SplitHCursor);
    setGeometry(gap);
    anchors_.Follow(this, res::kAnchorLeft | res::kAnchorTop | res::kAnchorBottom);
    show();
}

void SideBySideSplit::SetOffset(int offset)
{
    offset = std::clamp(offset, lowest_, highest_);
    const int by = offset - offset_;
    if (by == 0)
        return;
    offset_ = offset;
    for (QWidget* control : left_)
        anchors_.MoveEdges(control, 0, by);
    for (QWidget* control : right_)
        anchors_.MoveEdges(control, by, 0);
    anchors_.MoveEdges(this, by, by);
}

void SideBySideSplit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressedAt_ = mapToParent(event->position().toPoint()).x();
    offsetAtPress_ = offset_;
}

void SideBySideSplit::mouseMoveEvent(QMouseEvent* event)
{
    if (pressedAt_ < 0)
        return QWidget::mouseMoveEvent(event);
    SetOffset(offsetAtPress_ + mapToParent(event->position().toPoint()).x() - pressedAt_);
}

void SideBySideSplit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressedAt_ = -1;
    QWidget::mouseReleaseEvent(event);
}

void SideBySideSplit::mouseDoubleClickEvent(QMouseEvent*)
{
    SetOffset(0);
}

} // namespace korvex
