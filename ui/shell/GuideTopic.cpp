#include "ui/shell/GuideTopic.h"

namespace korvex {

QString GuidePageFor(bool imageOpen, bool readOnly, bool comparing, bool listsPrograms)
{
    if (comparing)
        return QStringLiteral("comparing.md");
    if (!imageOpen)
        return QStringLiteral("opening-and-saving.md");
    if (readOnly)
        return QStringLiteral("if-korvex-closes-unexpectedly.md");
    return listsPrograms ? QStringLiteral("arranging.md") : QStringLiteral("editing.md");
}

} // namespace korvex
