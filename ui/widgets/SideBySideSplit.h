#pragma once
// A handle in the gap between controls that stand side by side in a
// template's area, dragged to give the width of one side to the other: the
// controls on the left move their right edge with it, those on the right
// their left edge. No control of a side becomes narrower than that side's
// least width, even in the window at its smallest, and the template's anchors keep the split where the
// user put it as the window is resized. A double click puts it back.

#include <QRect>
#include <QWidget>

#include <vector>

namespace korvex {

namespace res {
class ResizeAnchors;
}

class SideBySideSplit final : public QWidget {
public:
    // gap: the handle's place in the area, between the two sides.
    SideBySideSplit(res::ResizeAnchors& anchors, QRect gap, std::vector<QWidget*> left, std::vector<QWidget*> right,
                    int leastLeft, int leastRight);

    // How far the split stands right (positive) or left of where the
    // template put it, in pixels.
    int Offset() const { return offset_; }
    // Moves the split, as far as both sides keep their least width.
    void SetOffset(int offset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    res::ResizeAnchors& anchors_;
    std::vector<QWidget*> left_;
    std::vector<QWidget*> right_;
    int lowest_;   // the least offset: the left side at its least width
    int highest_;  // the greatest: the right side at its least width
    int offset_ = 0;
    int pressedAt_ = -1;  // where a drag started, in the area; -1 when none
    int offsetAtPress_ = 0;
};

} // namespace korvex
