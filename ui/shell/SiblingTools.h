#pragma once
// The two programs the window's buttons start, installed beside Korvex in
// its Config folder: Burnix writes an image to the box, Pullix reads one
// from it. Whether a tool is there and starts is not looked at when it is
// started (it reports for itself); the buttons' tool tips say whether it is
// there.

#include <QString>

class QWidget;

namespace korvex {

class Platform;

inline const QString kUpgradeTool = QStringLiteral("Burnix.exe");
inline const QString kDumpTool = QStringLiteral("Pullix.exe");

class SiblingTools {
public:
    SiblingTools(Platform& platform, QWidget* window) : platform_(platform), window_(window) {}

    // Starts the tool fileName, then tells the buttons again whether the
    // tools are there.
    void Start(const QString& fileName);
    // The buttons' tool tips: the program each starts, and whether it is
    // there.
    void ShowToolTips();

private:
    // Where a tool is: Config/fileName beside the executable.
    QString ToolPath(const QString& fileName) const;

    Platform& platform_;
    QWidget* window_;
};

} // namespace korvex
