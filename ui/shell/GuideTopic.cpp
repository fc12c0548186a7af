#include "ui/shell/GuideTopic.h"

namespace korvex {

QString GuidePageFor(bool imageOpen, bool comparing, bool listsPrograms)
{
    if (comparing)
        return QStringLiteral("comparing.md");
    if (!imageOpen)
        return QStringLiteral("opening-and-saving.md");
    return listsPrograms ? QStringLiteral("arranging.md") : QStringLiteral("editing.md");
}

} // namespace korvex
