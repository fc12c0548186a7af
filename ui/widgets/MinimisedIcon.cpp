#include "ui/widgets/MinimisedIcon.h"

#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace korvex {

void PaintMinimisedIcon(QWidget& window, const QIcon& icon)
{
    const int iconWidth = window.style()->pixelMetric(QStyle::PM_LargeIconSize);
    const int iconHeight = iconWidth;
    QPainter painter(&window);
    painter.fillRect(window.rect(), window.palette().window());
    const int x = (window.width() - iconWidth + 1) / 2;
    const int y = (window.height() - iconHeight + 1) / 2;
    icon.paint(&painter, x, y, iconWidth, iconHeight);
}

} // namespace korvex
