#include "ui/shell/SiblingTools.h"

#include "app/Platform.h"
#include "res/ResourceIds.h"
#include "res/Templates.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <utility>

namespace korvex {

void SiblingTools::Start(const QString& fileName)
{
    platform_.StartProgram(ToolPath(fileName));
    ShowToolTips();
}

void SiblingTools::ShowToolTips()
{
    const std::pair<int, QString> tools[] = {{res::IDC_UPGRADE, kUpgradeTool}, {res::IDC_DUMP, kDumpTool}};
    for (const auto& [id, fileName] : tools) {
        const QString path = QDir::toNativeSeparators(ToolPath(fileName));
        res::FindControl<QPushButton>(window_, id)->setToolTip(
            QFileInfo::exists(ToolPath(fileName))
                ? QStringLiteral("Starts %1.").arg(path)
                : QStringLiteral("Starts %1, which is not there: it is a separate program installed beside Korvex.")
                      .arg(path));
    }
}

QString SiblingTools::ToolPath(const QString& fileName) const
{
    const QString folder = QFileInfo(platform_.ExecutablePath()).absolutePath();
    return QDir(folder).filePath(QStringLiteral("Config/") + fileName);
}

} // namespace korvex
